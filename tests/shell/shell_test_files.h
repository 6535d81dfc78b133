/*
 * Gives each test its own empty temporary folder and reads or writes whole files byte for byte.
 * ScratchDir names the folder after the running test's suite, its name and the process id, wipes
 * any leftover under that name first, and removes the folder when destroyed. WriteText creates the
 * parent folders itself, so a test can write nested paths straight into the scratch folder.
 */
#pragma once
// Scratch folders and small file helpers for the shell tests.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace veloran::shell::testfiles {

namespace fs = std::filesystem;

/// A fresh folder per test, removed afterwards.
class ScratchDir {
  public:
    ScratchDir() {
        // Must be constructed while a test runs, since gtest gives no current test info outside
        // one and the name would then dereference null.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_path =
            fs::temp_directory_path() / ("veloran-" + std::string(info->test_suite_name()) + "-" +
                                         info->name() + "-" + std::to_string(::getpid()));
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~ScratchDir() {
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing when removal fails.
        fs::remove_all(m_path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const fs::path& path() const { return m_path; }
    fs::path operator/(const std::string& name) const { return m_path / name; }

  private:
    fs::path m_path;
};

inline std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Binary mode keeps every byte as stored; a missing file yields an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteText(const fs::path& path, std::string_view text) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // The size is passed explicitly so texts holding NUL bytes are written whole.
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace veloran::shell::testfiles
