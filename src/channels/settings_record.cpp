/*
 * Reads and writes fixed-size settings records: reading takes exactly size bytes from the file's
 * start, and writing hands the bytes to model::ReplaceFileContent with OldTail::Keep.
 */
#include "channels/settings_record.h"

#include "model/file_io.h"

#include <fstream>
#include <system_error>

namespace veloran::channels {

std::optional<std::vector<std::uint8_t>> ReadSettingsRecord(const std::filesystem::path& path,
                                                            std::size_t size,
                                                            bool createWhenMissing) {
    std::error_code ec;
    // A file is created only when the existence test itself succeeded without error.
    if (createWhenMissing && !std::filesystem::exists(path, ec) && !ec) {
        std::ofstream create(path, std::ios::binary);
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(size);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    // A file shorter than size, including a newly created empty one, gives nullopt rather than a
    // partly filled record.
    if (static_cast<std::size_t>(in.gcount()) != size) {
        return std::nullopt;
    }
    return bytes;
}

bool WriteSettingsRecord(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    return model::ReplaceFileContent(path, bytes, model::OldTail::Keep) == model::FileError::None;
}

}  // namespace veloran::channels
