// The serial log: every chunk in order with its time, and the password bytes of the radio's
// password block masked however the reply is split.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "link/serial_log.h"
#include "link/transfer.h"

namespace veloran::link {
namespace {

/// The reply to a read of the password block of a radio whose password is "Ab9Z".
Bytes PasswordReply() {
    Bytes data(16, 0x30);
    data[12] = 'A';
    data[13] = 'b';
    data[14] = '9';
    data[15] = 'Z';
    return DataFrame(kPasswordBlockAddress, data);
}

bool HoldsPassword(const std::string& text) {
    return text.find("Ab9Z") != std::string::npos || text.find("41 62 39 5A") != std::string::npos;
}

TEST(SerialLogTest, FormatsDirectionTimeHexAndText) {
    SerialLog log;
    log.Sent(12, ReadRequest(0x0010));
    log.Received(40, Bytes{'Z', 'T', 0x06});
    log.Note(41, "verify");
    EXPECT_EQ(log.Format(),
              "    12 ms  \u2192 52 00 10 10  R...\n"
              "    40 ms  \u2190 5A 54 06  ZT.\n"
              "    41 ms  -- verify\n");
}

TEST(SerialLogTest, PasswordBytesAreMaskedAtEverySplitOfTheReply) {
    const Bytes echo = ReadRequest(kPasswordBlockAddress);
    Bytes stream = echo;  // an echoing cable puts the request in front
    const Bytes reply = PasswordReply();
    stream.insert(stream.end(), reply.begin(), reply.end());
    for (std::size_t first = 0; first <= stream.size(); ++first) {
        for (std::size_t second = first; second <= stream.size(); second += 3) {
            SCOPED_TRACE(std::to_string(first) + "/" + std::to_string(second));
            SerialLog log;
            log.Sent(0, echo);
            log.Received(1, std::span(stream).subspan(0, first));
            log.Received(2, std::span(stream).subspan(first, second - first));
            log.Received(3, std::span(stream).subspan(second));
            const std::string text = log.Format();
            EXPECT_FALSE(HoldsPassword(text)) << text;
            // The bytes are kept as they came; masked are the four password bytes and the
            // checksum, nothing else.
            Bytes received;
            std::vector<std::size_t> maskedAt;
            for (const LogEntry& entry : log.Entries()) {
                if (entry.Direction != LogDirection::FromRadio) {
                    continue;
                }
                for (std::size_t i = 0; i < entry.Bytes.size(); ++i) {
                    if (entry.Masked[i]) {
                        maskedAt.push_back(received.size());
                    }
                    received.push_back(entry.Bytes[i]);
                }
            }
            const std::size_t at = echo.size() + 16;
            Bytes expected = stream;
            std::fill(expected.begin() + static_cast<std::ptrdiff_t>(at),
                      expected.begin() + static_cast<std::ptrdiff_t>(at + 5), 0x00);
            EXPECT_EQ(received, expected) << "the password is not kept in memory either";
            EXPECT_EQ(maskedAt, (std::vector<std::size_t>{at, at + 1, at + 2, at + 3, at + 4}));
        }
    }
}

}  // namespace
}  // namespace veloran::link
