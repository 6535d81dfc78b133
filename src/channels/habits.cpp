/*
 * Turns the habit record into five flags and back: ReadHabits takes the 10-byte record through
 * ReadSettingsRecord, creating the file when missing, and tests each 16-bit pair, while
 * WriteHabits builds the same pairs and hands them to WriteSettingsRecord.
 */
#include "channels/habits.h"

#include <array>

#include "channels/settings_record.h"

namespace veloran::channels {

namespace {

// Flag index is a 16-bit word, so index 4 reads bytes 8 and 9; either byte non-zero counts as on,
// so 0x0001 reads as on.
bool FlagAt(const std::vector<std::uint8_t>& bytes, std::size_t index) {
    return bytes[2 * index] != 0 || bytes[2 * index + 1] != 0;
}

}  // namespace

HabitData ReadHabits(const std::filesystem::path& path) {
    auto bytes = ReadSettingsRecord(path, kHabitFileSize, true);
    HabitData habits;
    if (!bytes) {
        return habits;
    }
    habits.PasteNoPrompt = FlagAt(*bytes, 0);
    habits.PasteInsert = FlagAt(*bytes, 1);
    habits.DeleteNoPrompt = FlagAt(*bytes, 2);
    habits.DeleteRemoveSlot = FlagAt(*bytes, 3);
    habits.UseOffset = FlagAt(*bytes, 4);
    return habits;
}

bool WriteHabits(const std::filesystem::path& path, const HabitData& habits) {
    const std::array<bool, 5> flags{habits.PasteNoPrompt, habits.PasteInsert, habits.DeleteNoPrompt,
                                    habits.DeleteRemoveSlot, habits.UseOffset};
    std::array<std::uint8_t, kHabitFileSize> bytes{};
    for (std::size_t i = 0; i < flags.size(); ++i) {
        const std::uint8_t b = flags[i] ? 0xFF : 0x00;  // -1 little-endian
        bytes[2 * i] = b;
        bytes[2 * i + 1] = b;
    }
    return WriteSettingsRecord(path, bytes);
}

}  // namespace veloran::channels
