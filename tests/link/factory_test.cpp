/*
 * Checks the factory-mode and companion .ted helpers against real files. DetectFactoryMode reacts
 * to a TestData.ini marker file, CompanionTedPath derives the .ted name from a data file's name,
 * and SaveTed/LoadTed, WriteTestDataFile/ReadTestDataFile and the shared TheTedFiles handler store
 * and read 16 test bytes. NormaliseTestDataEntry turns typed text into a byte value. Each fixture
 * test works in a fresh temporary folder made in SetUp and removed in TearDown.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "link/factory.h"

namespace veloran::link {
namespace {

namespace fs = std::filesystem;

class FactoryFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The random seed and the test name make the folder unique per test and run, and removing
        // it first clears anything left by an aborted run.
        m_dir = fs::temp_directory_path() /
                ("veloran_factory_" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    static std::string Contents(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path m_dir;
};

// Gives bytes 0x30 upward, all distinct, so a shifted or partial copy shows.
TestDataBytes Sample() {
    TestDataBytes bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(0x30 + i);
    }
    return bytes;
}

TEST_F(FactoryFilesTest, MarkerFileTurnsFactoryModeOnWithZeroTestData) {
    EXPECT_FALSE(DetectFactoryMode(m_dir).FactoryMode);
    // The marker's contents do not matter: its presence turns factory mode on, with both test-data
    // copies zeroed.
    std::ofstream(m_dir / "TestData.ini") << "anything";
    const FactoryState state = DetectFactoryMode(m_dir);
    EXPECT_TRUE(state.FactoryMode);
    EXPECT_EQ(state.TestData, TestDataBytes{});
    EXPECT_EQ(state.TestDataSaved, TestDataBytes{});
}

TEST_F(FactoryFilesTest, MarkerThatIsAFolderDoesNotCount) {
    fs::create_directory(m_dir / "TestData.ini");
    EXPECT_FALSE(DetectFactoryMode(m_dir).FactoryMode);
}

// Exactly the last four characters are replaced, dot or not, so "abcd" becomes ".ted". A name
// shorter than four characters gives no path.
TEST(CompanionTedPathTest, ReplacesTheLastFourCharacters) {
    EXPECT_EQ(CompanionTedPath("/a/b/x.dat"), fs::path("/a/b/x.ted"));
    EXPECT_EQ(CompanionTedPath("abcd"), fs::path(".ted"));
    EXPECT_FALSE(CompanionTedPath("abc"));
    EXPECT_FALSE(CompanionTedPath(""));
}

TEST_F(FactoryFilesTest, SavedTestDataComesBackWithTheDataFile) {
    const fs::path dataFile = m_dir / "x.dat";
    // SaveTed takes the data file's path and writes the companion x.ted beside it.
    ASSERT_TRUE(SaveTed(dataFile, Sample()));
    EXPECT_EQ(fs::file_size(m_dir / "x.ted"), 16u);
    TestDataBytes loaded{};
    ASSERT_TRUE(LoadTed(dataFile, loaded));
    EXPECT_EQ(loaded, Sample());
}

// A missing companion or one of only 5 bytes makes LoadTed fail, and the bytes passed in stay
// untouched.
TEST_F(FactoryFilesTest, MissingOrShortCompanionLeavesTestDataUnchanged) {
    TestDataBytes saved = Sample();
    EXPECT_FALSE(LoadTed(m_dir / "none.dat", saved));
    EXPECT_EQ(saved, Sample());
    std::ofstream(m_dir / "short.ted", std::ios::binary) << "12345";
    EXPECT_FALSE(LoadTed(m_dir / "short.dat", saved));
    EXPECT_EQ(saved, Sample());
}

// Only the first 16 bytes of the 20-byte file are replaced, so the four trailing 'z' bytes
// survive.
TEST_F(FactoryFilesTest, WritingOverALongerFileKeepsItsTail) {
    const fs::path file = m_dir / "long.ted";
    std::ofstream(file, std::ios::binary) << std::string(20, 'z');
    ASSERT_TRUE(WriteTestDataFile(file, Sample()));
    const std::string contents = Contents(file);
    ASSERT_EQ(contents.size(), 20u);
    EXPECT_EQ(contents.substr(16), "zzzz");
    EXPECT_EQ(static_cast<std::uint8_t>(contents[0]), 0x30);
    EXPECT_EQ(ReadTestDataFile(file), Sample());
}

TEST_F(FactoryFilesTest, WriteIntoMissingFolderFails) {
    EXPECT_FALSE(SaveTed(m_dir / "no" / "such" / "x.dat", Sample()));
}

// Reading a missing file still returns true and leaves the data as it was, while a write into a
// missing folder returns false.
TEST_F(FactoryFilesTest, CompanionHandlerReadsSilentlyAndReportsFailedWrites) {
    TedFiles& io = TheTedFiles();
    model::TestData data = Sample();
    EXPECT_TRUE(io.Read(m_dir / "missing.ted", data));
    EXPECT_EQ(data, Sample());
    ASSERT_TRUE(io.Write(m_dir / "x.ted", TestDataBytes{}));
    EXPECT_TRUE(io.Read(m_dir / "x.ted", data));
    EXPECT_EQ(data, TestDataBytes{});
    EXPECT_FALSE(io.Write(m_dir / "no" / "x.ted", Sample()));
}

// Text that is empty, negative or contains a letter gives 0; anything above 255, even a number too
// large for an int, gives 255.
TEST(NormaliseTestDataEntryTest, ClampsAndCleansTheText) {
    struct Case {
        const char* Text;
        int Expected;
    };
    const Case cases[] = {{"", 0},      {"abc", 0}, {"-5", 0},  {"300", 255},
                          {"255", 255}, {"007", 7}, {"12x", 0}, {"99999999999999999999", 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(NormaliseTestDataEntry(c.Text), c.Expected);
    }
}

}  // namespace
}  // namespace veloran::link
