// The version table of Version.ini.

#include "model/version_table.h"
#include "common/test_paths.h"

#include <gtest/gtest.h>

#include "common/test_files.h"

namespace veloran::model {
namespace {

TEST(VersionTable, ParsesFirmEntriesInOrder) {
    // FirmVersionCount limits the reading to Firm0 to Firm2, so Firm3 is ignored. Each value is
    // trimmed and split into two 4-character tags: " V200V200 " gives {"V200", "V200"}.
    const VersionTable table = ParseVersionTable(
        "[Version]\nCurrentVersion=V2.00\nSoftVersionCount=1\nFirmVersionCount=3\n"
        "[Soft]\nVersion0=V2.00\n[Firm]\nFirm0= V200V200 \nFirm1=V200V150\nFirm2=V100V100\n"
        "Firm3=V300V300\n");
    EXPECT_EQ(table.VersionPairs,
              (std::vector<VersionPair>{{"V200", "V200"}, {"V200", "V150"}, {"V100", "V100"}}));
    EXPECT_TRUE(table.IsSupportedPair("V200", "V150"));
    EXPECT_FALSE(table.IsSupportedPair("V200", "V100"));
    // Tags are compared case-sensitively.
    EXPECT_FALSE(table.IsSupportedPair("V200", "v150"));
    EXPECT_FALSE(table.IsSupportedPair("V200", "V300"));  // beyond the count
}

TEST(VersionTable, FirstPairForATagWins) {
    const VersionTable table{{{"V200", "V200"}, {"V110", "V100"}, {"V100", "V100"}}};
    // ProgramForFileTag matches the second tag of each pair and returns the first tag of the first
    // match: "V100" hits {"V110", "V100"} before {"V100", "V100"}. An unknown tag gives empty
    // text.
    EXPECT_EQ(table.ProgramForFileTag("V100"), "V110");
    EXPECT_EQ(table.ProgramForFileTag("V999"), "");
}

// Empty text, a missing count, or a count that is not a number or is negative all give the
// built-in table, and so does a folder that holds no Version.ini.
TEST(VersionTable, MissingFileOrCountsGiveTheBuiltInTable) {
    struct Case {
        const char* Name;
        const char* Text;
    };
    const Case cases[] = {
        {"empty", ""},
        {"no soft count", "[Version]\nFirmVersionCount=1\n[Firm]\nFirm0=V100V100\n"},
        {"no firm count", "[Version]\nSoftVersionCount=1\n[Firm]\nFirm0=V100V100\n"},
        {"count not a number", "[Version]\nSoftVersionCount=1\nFirmVersionCount=x\n"},
        {"negative count", "[Version]\nSoftVersionCount=1\nFirmVersionCount=-1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ParseVersionTable(c.Text).VersionPairs, BuiltInVersionTable().VersionPairs);
    }
    testfiles::ScratchDir dir;
    EXPECT_EQ(LoadVersionTable(dir.path()).VersionPairs, BuiltInVersionTable().VersionPairs);
}

// Valid zero counts give an empty table rather than the built-in one. An entry that is not exactly
// eight characters long, such as "V200" or "V200V200X", is dropped.
TEST(VersionTable, ZeroCountOrMalformedEntriesGiveNoPairs) {
    EXPECT_TRUE(ParseVersionTable("[Version]\nSoftVersionCount=0\nFirmVersionCount=0\n")
                    .VersionPairs.empty());
    EXPECT_TRUE(ParseVersionTable("[Version]\nSoftVersionCount=0\nFirmVersionCount=2\n[Firm]\n"
                                  "Firm0=V200\nFirm1=V200V200X\n")
                    .VersionPairs.empty());
}

// The count is only an upper bound: with just Firm0 present, one pair results, whatever the count
// says.
TEST(VersionTable, HugeCountIsBounded) {
    const VersionTable table = ParseVersionTable(
        "[Version]\nSoftVersionCount=0\nFirmVersionCount=2147483647\n[Firm]\nFirm0=V200V200\n");
    EXPECT_EQ(table.VersionPairs.size(), 1u);
}

// The Version.ini under resources/root in the source tree must list the pair V200/V200.
TEST(VersionTable, ShippedFileHoldsTheOwnPair) {
    const auto table =
        LoadVersionTable(std::filesystem::path(VELORAN_SOURCE_DIR) / "resources" / "root");
    EXPECT_TRUE(table.IsSupportedPair("V200", "V200"));
}

// A tag must be "V" followed by exactly three digits, which excludes path characters such as '/'
// and '.' as well as a lowercase 'v'.
TEST(IsSafeProgramTag, OnlyVAndThreeDigits) {
    for (std::string_view tag : {"V100", "V000", "V999"}) {
        EXPECT_TRUE(IsSafeProgramTag(tag)) << tag;
    }
    for (std::string_view tag : {"", "V10", "V1000", "../x", "V/00", "v100", "V1.0"}) {
        EXPECT_FALSE(IsSafeProgramTag(tag)) << tag;
    }
}

}  // namespace
}  // namespace veloran::model
