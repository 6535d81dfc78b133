#pragma once
/// Small fixed-size binary settings records of the program folder ("Habit.ini", "BatchFun.ini").

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace veloran::channels {

/// Reads the first `size` bytes of the file at path. A missing file is created empty first (so
/// the next write has a file to replace). Returns nullopt when the file cannot be opened or holds
/// fewer than `size` bytes.
std::optional<std::vector<std::uint8_t>> ReadSettingsRecord(const std::filesystem::path& path,
                                                            std::size_t size,
                                                            bool createWhenMissing);

/// Writes bytes as the first bytes of the file at path, keeping any bytes the old file held beyond
/// them (files are never truncated), replacing the file whole or not at all
/// (model::ReplaceFileContent).
/// Returns false when the file could not be written.
bool WriteSettingsRecord(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace veloran::channels
