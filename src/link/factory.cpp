/*
 * Detects factory test mode from the marker file, works out a data file's companion ".ted" path,
 * reads and writes the 16 test-data bytes, and turns a test-data box's text into a byte. LoadTed
 * and SaveTed first derive the companion path and then call ReadTestDataFile or WriteTestDataFile.
 * TedFiles passes the same two calls through to the model's TestDataFile interface, but its Read
 * reports success even when nothing was read. DetectFactoryMode starts the working and saved
 * copies out equal, both all zeros.
 */
#include "link/factory.h"

#include <charconv>
#include <fstream>
#include <system_error>

#include "model/file_io.h"

namespace veloran::link {

bool IsFactoryMarkerPresent(const std::filesystem::path& programFolder) {
    // The error_code overload makes a missing or inaccessible folder give false instead of
    // throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(programFolder / kFactoryMarkerFileName, ec);
}

FactoryState DetectFactoryMode(bool markerPresent) {
    FactoryState state;
    state.TestData.fill(0);
    // Both copies start equal, so fresh test data does not count as changed.
    state.TestDataSaved = state.TestData;
    state.FactoryMode = markerPresent;
    return state;
}

FactoryState DetectFactoryMode(const std::filesystem::path& programFolder) {
    return DetectFactoryMode(IsFactoryMarkerPresent(programFolder));
}

std::optional<std::filesystem::path> CompanionTedPath(const std::filesystem::path& dataFile) {
    const std::string text = dataFile.string();
    // The last 4 characters are cut whatever they are, so "a.dat" becomes "a.ted", and a
    // 4-character path "abcd" becomes ".ted".
    if (text.size() <= 3) {
        return std::nullopt;
    }
    return std::filesystem::path(text.substr(0, text.size() - 4) + ".ted");
}

std::optional<TestDataBytes> ReadTestDataFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    TestDataBytes bytes{};
    // At most 16 bytes are read, and anything after them is ignored. A file of, say, 10 bytes
    // fails the gcount check and yields nothing.
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (in.gcount() != static_cast<std::streamsize>(bytes.size())) {
        return std::nullopt;
    }
    return bytes;
}

bool WriteTestDataFile(const std::filesystem::path& file, const TestDataBytes& bytes) {
    // Bytes beyond the first 16 of an existing file stay as they are.
    return model::ReplaceFileContent(file, bytes, model::OldTail::Keep) == model::FileError::None;
}

bool LoadTed(const std::filesystem::path& dataFile, TestDataBytes& saved) {
    const auto companion = CompanionTedPath(dataFile);
    if (!companion) {
        return false;
    }
    const auto bytes = ReadTestDataFile(*companion);
    if (!bytes) {
        return false;
    }
    saved = *bytes;
    return true;
}

bool SaveTed(const std::filesystem::path& dataFile, const TestDataBytes& saved) {
    const auto companion = CompanionTedPath(dataFile);
    return companion && WriteTestDataFile(*companion, saved);
}

bool TedFiles::Read(const std::filesystem::path& companion, model::TestData& data) {
    // A failed read leaves data as it was and still returns true.
    if (const auto bytes = ReadTestDataFile(companion)) {
        data = *bytes;
    }
    return true;
}

bool TedFiles::Write(const std::filesystem::path& companion, const model::TestData& data) {
    return WriteTestDataFile(companion, data);
}

TedFiles& TheTedFiles() {
    static TedFiles instance;
    return instance;
}

std::uint8_t NormaliseTestDataEntry(std::string_view text) {
    long long value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(first, last, value);
    // from_chars takes a leading '-' but no '+' or spaces. Empty text, or text with anything after
    // the digits, gives 0, so "12a" becomes 0 and "007" becomes 7.
    if (text.empty() || ptr != last) {
        return 0;
    }
    if (ec == std::errc::result_out_of_range) {
        // When the value overflows, ptr still reaches the end. Twenty nines give 255, and the same
        // with a leading '-' gives 0.
        return (!text.empty() && text.front() == '-') ? 0 : 255;
    }
    if (ec != std::errc{} || value < 0) {
        return 0;
    }
    return static_cast<std::uint8_t>(value > 255 ? 255 : value);
}

}  // namespace veloran::link
