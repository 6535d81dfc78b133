/*
 * Tests the habit file, which holds five on/off flags as a ten-byte record of two bytes per flag.
 * The tests check round trips, the exact bytes, odd or short content, longer files and missing
 * folders, each in a fresh fixture folder.
 */
#include "channels/habits.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <vector>

namespace veloran::channels {
namespace {

struct HabitFileFixture : ::testing::Test {
    // The process id keeps parallel test runs in separate folders.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("veloran_habits_" + std::to_string(::getpid()));
    std::filesystem::path file = dir / "Habit.ini";
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(HabitFileFixture, RoundTripAndFailures) {
    HabitData all{true, false, true, false, true};
    ASSERT_TRUE(WriteHabits(file, all));
    EXPECT_EQ(std::filesystem::file_size(file), 10u);
    EXPECT_EQ(ReadHabits(file), all);
    {
        std::ifstream in(file, std::ios::binary);
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
        // On is written as 0xFF 0xFF and off as two zero bytes, in flag order.
        EXPECT_EQ(bytes,
                  (std::vector<unsigned char>{0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF}));
    }
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write("\x01\x00\x00\x00\x00\x00\x00\x00\x00\x02", 10);
    }
    // Byte 0 lies in the first pair and byte 9 in the last, so flags one and five read on.
    EXPECT_EQ(ReadHabits(file), (HabitData{true, false, false, false, true}))
        << "any non-zero value is on";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write("\xFF\xFF\xFF", 3);
    }
    EXPECT_EQ(ReadHabits(file), HabitData{}) << "short file reads as all off";
    std::filesystem::remove(file);
    EXPECT_EQ(ReadHabits(file), HabitData{});
    EXPECT_TRUE(std::filesystem::exists(file)) << "missing file is created";
}

TEST_F(HabitFileFixture, WriteKeepsBytesBeyondRecord) {
    {
        std::ofstream out(file, std::ios::binary);
        out.write("0123456789ABC", 13);
    }
    ASSERT_TRUE(WriteHabits(file, HabitData{}));
    // Only the first ten bytes are rewritten, so the trailing three remain.
    EXPECT_EQ(std::filesystem::file_size(file), 13u);
}

TEST_F(HabitFileFixture, WriteToMissingFolderFails) {
    // The parent folder is not created, so the write fails.
    EXPECT_FALSE(WriteHabits(dir / "no" / "Habit.ini", HabitData{}));
}

}  // namespace
}  // namespace veloran::channels
