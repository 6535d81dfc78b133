#include "channels/settings_record.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace veloran::channels {

std::optional<std::vector<std::uint8_t>> ReadSettingsRecord(const std::filesystem::path& path,
                                                            std::size_t size,
                                                            bool createWhenMissing) {
    std::error_code ec;
    if (createWhenMissing && !std::filesystem::exists(path, ec) && !ec) {
        std::ofstream create(path, std::ios::binary);
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(size);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    if (static_cast<std::size_t>(in.gcount()) != size) {
        return std::nullopt;
    }
    return bytes;
}

bool WriteSettingsRecord(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::vector<char> content(bytes.begin(), bytes.end());
    {
        std::ifstream old(path, std::ios::binary);
        if (old) {
            std::vector<char> oldContent((std::istreambuf_iterator<char>(old)),
                                         std::istreambuf_iterator<char>());
            if (oldContent.size() > content.size()) {
                content.insert(content.end(),
                               oldContent.begin() + static_cast<std::ptrdiff_t>(content.size()),
                               oldContent.end());
            }
        }
    }
    std::filesystem::path temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            return false;
        }
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        out.flush();
        if (!out) {
            out.close();
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return false;
    }
    return true;
}

}  // namespace veloran::channels
