#pragma once
/// The user's channel editing habits and their file "Habit.ini": 10 bytes, five little-endian
/// 16-bit flags in the order below, 0 = off and -1 = on (any non-zero value reads as on).

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace veloran::channels {

inline constexpr std::string_view kHabitFileName = "Habit.ini";
inline constexpr std::size_t kHabitFileSize = 10;

struct HabitData {
    bool PasteNoPrompt = false;     ///< paste without asking
    bool PasteInsert = false;       ///< paste inserts instead of overwriting the target
    bool DeleteNoPrompt = false;    ///< delete without asking
    bool DeleteRemoveSlot = false;  ///< delete closes the gap (higher channels move down)
    bool UseOffset = false;         ///< the TX column shows and takes a signed shift

    bool operator==(const HabitData&) const = default;
};

/// Reads the habits from path. A missing file is created empty; a file that cannot be read or is
/// shorter than 10 bytes gives all five flags off.
HabitData ReadHabits(const std::filesystem::path& path);
/// Writes the five flags as the file's first 10 bytes. Returns false when it could not be written
/// (the flags stay in effect for the run).
bool WriteHabits(const std::filesystem::path& path, const HabitData& habits);

}  // namespace veloran::channels
