// The message of a failed verify: each differing byte named by its channel or setting and field,
// by the data model's names for the tool and by the screens' labels for the window.

#include "shell/verify_report.h"
#include "common/test_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "codec/message_ids.h"
#include "shell/lang_text.h"

namespace veloran::shell {
namespace {

// Language files are read from the source tree, so the expected texts follow whatever those files
// hold.
const std::filesystem::path kLanguages =
    std::filesystem::path(VELORAN_SOURCE_DIR) / "resources" / "language";

// Returns a lookup that reads the text for an id from the named language file on each call.
features::TextLookup FileTexts(const char* file) {
    return [path = kLanguages / file](int id) { return LangTextFromFile(path, id); };
}

/// A comparison whose listed differences are the given addresses and bits.
link::VerifyResult Differences(std::vector<std::pair<int, std::uint8_t>> bytes, int count = 0) {
    // Equal is set to false, and the two lists are kept parallel, with one differing-bit mask for
    // each address.
    link::VerifyResult result;
    result.Equal = false;
    for (const auto& [address, bits] : bytes) {
        result.FirstDifferences.push_back(address);
        result.FirstDifferingBits.push_back(bits);
    }
    // A count above the listed entries lets a test claim more differences than it lists; with 0
    // the listed entries are the total.
    result.DifferenceCount = count > 0 ? count : static_cast<int>(bytes.size());
    return result;
}

std::string Places(const model::Message& message) {
    // Checks that the message is the verify-differs one with a critical icon, then returns its
    // single argument after a space, or an empty string for any other shape so the comparison
    // fails.
    EXPECT_EQ(message.FirstId(), msg::VerifyDiffers);
    EXPECT_EQ(message.Icon, model::Icon::Critical);
    return message.Pieces.size() == 1 && message.Pieces[0].Args.size() == 1
               ? " " + message.Pieces[0].Args[0]
               : std::string();
}

TEST(VerifyReport, TheToolNamesTheFieldsAsTheDataModelDoes) {
    const auto text = FileTexts("english.ini");
    // Two bytes of one frequency are named once; several fields of one byte are joined.
    const auto verify = Differences({{0x0043, 0x01},
                                     {0x0044, 0x80},
                                     {0x0017, 0x06},
                                     {0x0820, 0x01},
                                     {0x1110, 0x01},
                                     {0x12A0, 0x02},
                                     {0x1064, 0x01},
                                     {0x0800, 0x01}},
                                    12);
    // Eight bytes are listed out of twelve: 0x0043 and 0x0044 name one field once, so seven places
    // appear, and the remaining 12 − 8 = 4 are counted as more bytes.
    EXPECT_EQ(Places(VerifyDiffersMessage(verify, DiffNames::DataModel, text)),
              " channel 5, TxOffset (address 0x0043); channel 2, BusyLock/RevTalkAround (address "
              "0x0017); VFO, RxFre (address 0x0820); DtmfMem2 (address 0x1110); EmbMsgLine0 "
              "(address 0x12A0); RadioFre2 (address 0x1064); channel 1, whether it exists "
              "(address 0x0800); and 4 more bytes");
    // An address that maps to no field is still reported, with its address.
    EXPECT_EQ(
        Places(VerifyDiffersMessage(Differences({{0x12E5, 0xFF}}), DiffNames::DataModel, text)),
        " a byte no field uses (address 0x12E5)");
}

TEST(VerifyReport, TheWindowNamesTheFieldsByTheScreensLabelsInEitherLanguage) {
    for (const char* file : {"english.ini", "chinese.ini"}) {
        SCOPED_TRACE(file);
        const auto text = FileTexts(file);
        const auto verify = Differences({{0x0105, 0x01},
                                         {0x0820, 0x01},
                                         {0x1200, 0x10},
                                         {0x10C0, 0x01},
                                         {0x12B0, 0x01},
                                         {0x1064, 0x01},
                                         {0x1208, 0x01}});
        const auto at = [&](const std::string& place, const char* address) {
            return FillArgs(text(msg::VerifyPlaceAddress), {place, address});
        };
        // The expectation is built from the same file's texts and placeholder patterns, so it
        // holds for either language file.
        const std::string expected =
            " " +
            at(FillArgs(text(msg::VerifyChannelPlace), {"17", text(msg::GridCtcssDcsDecode)}),
               "0x0105") +
            "; " + at(FillArgs(text(msg::VerifyVfoPlace), {text(msg::GridRxFrequency)}), "0x0820") +
            "; " + at(text(msg::OptSquelchLevel), "0x1200") + "; " +
            at(text(msg::DtmfPttIdBot), "0x10C0") + "; " + at(text(msg::EmgLine2), "0x12B0") +
            "; " + at(text(msg::FmCaption) + " 2", "0x1064") + "; " +
            at(text(msg::OptTimeOutTimer), "0x1208");
        EXPECT_EQ(Places(VerifyDiffersMessage(verify, DiffNames::Screen, text)), expected);
        // No % left means every placeholder in every pattern was filled.
        EXPECT_EQ(expected.find('%'), std::string::npos) << expected;
    }
}

TEST(VerifyReport, PlaceholdersAreFilledInOrderAndUnknownOnesStay) {
    // Placeholders are numbered from 1: %3 has no argument and stays, a % with no digit stays, and
    // a repeated one is filled each time.
    EXPECT_EQ(FillArgs("%2 of %1, %3", {"a", "b"}), "b of a, %3");
    EXPECT_EQ(FillArgs("100%", {"x"}), "100%");
    EXPECT_EQ(FillArgs("%1%1", {"x"}), "xx");
}

}  // namespace
}  // namespace veloran::shell
