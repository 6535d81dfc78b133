// Every test of a binary that links this file runs with XDG_DATA_HOME in a scratch folder, so
// that the automatic backups of reads and writes never reach the user's data folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class DataHomeEnvironment final : public ::testing::Environment {
  public:
    void SetUp() override {
        m_folder = std::filesystem::temp_directory_path() /
                   ("veloran-tests-data-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        ::setenv("XDG_DATA_HOME", m_folder.c_str(), 1);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }

  private:
    std::filesystem::path m_folder;
};

[[maybe_unused]] ::testing::Environment* const kDataHome =
    ::testing::AddGlobalTestEnvironment(new DataHomeEnvironment);

}  // namespace
