#include "link/verify.h"

#include <cstdio>

namespace veloran::link {

namespace {

template <std::size_t N>
void Compare(const std::array<std::uint8_t, N>& sent, const std::array<std::uint8_t, N>& read,
             int base, VerifyResult& result) {
    for (std::size_t i = 0; i < N; ++i) {
        if (sent[i] == read[i]) {
            continue;
        }
        result.equal = false;
        ++result.differenceCount;
        if (result.firstDifferences.size() < kListedDifferences) {
            result.firstDifferences.push_back(base + static_cast<int>(i));
        }
    }
}

}  // namespace

VerifyResult CompareWritten(const MemImage& sent, const MemImage& readBack,
                            const std::optional<TestDataBytes>& sentTestData,
                            const std::optional<TestDataBytes>& readTestData) {
    VerifyResult result;
    Compare(sent, readBack, 0, result);
    if (sentTestData && readTestData) {
        Compare(*sentTestData, *readTestData, kTestDataAddress, result);
    }
    return result;
}

std::string FormatAddresses(const std::vector<int>& addresses, int count) {
    std::string text;
    char buffer[16];
    for (int address : addresses) {
        std::snprintf(buffer, sizeof buffer, "0x%04X", address);
        text += text.empty() ? "" : ", ";
        text += buffer;
    }
    if (count > static_cast<int>(addresses.size())) {
        text += ", \u2026";
    }
    return text;
}

}  // namespace veloran::link
