// The tool's saves beside the user's other files: a save removes nothing that only looks like a
// temporary file of ours, and commands saving one file at once all succeed in turn (or say the
// file is busy) without losing the file.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_app.h"
#include "cli/tool_test_support.h"
#include "common/test_files.h"
#include "common/test_paths.h"
#include "model/data_file.h"
#include "model/file_io.h"
#include "shell/lang_text.h"

namespace veloran::cli {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const fs::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::set<std::string> Names(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

/// Files beside r.dat that only look like temporaries of a save.
const std::vector<std::string> kLookAlikes = {
    ".r.dat.backup",
    ".r.dat.ABCDEF",
    ".r.dat.old123",
    ".r.dat.keepme",
    ".veloran.r.dat.Ab12Cd.tmp",  // our prefix and suffix, another's content
};

class ConcurrentSave : public ::testing::Test {
  protected:
    void SetUp() override {
        std::ostringstream out;
        std::ostringstream err;
        ASSERT_EQ(RunCli({"--root", VELORAN_BUILD_ROOT, "new", "-o", File().string()}, out, err),
                  kExitOk)
            << err.str();
        for (const auto& name : kLookAlikes) {
            WriteText(m_dir / name, "precious " + name);
        }
    }

    fs::path File() const { return m_dir / "r.dat"; }

    /// Runs the tool in a child process; its standard error goes to errFile.
    pid_t Start(std::vector<std::string> args, const fs::path& errFile) const {
        args.insert(args.begin(), {"--root", VELORAN_BUILD_ROOT});
        const pid_t child = ::fork();
        if (child == 0) {
            std::ostringstream out;
            std::ostringstream err;
            const int status = RunCli(args, out, err);
            WriteText(errFile, err.str());
            ::_exit(status);
        }
        return child;
    }

    void ExpectLookAlikesKept() const {
        for (const auto& name : kLookAlikes) {
            EXPECT_EQ(ReadText(m_dir / name), "precious " + name) << name;
        }
    }

    testfiles::ScratchDir m_scratch;
    const fs::path m_dir = m_scratch.path();
};

TEST_F(ConcurrentSave, LookAlikesOfTemporariesSurviveASave) {
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"set", File().string(), "Tot", "60"},
          std::vector<std::string>{"batch", File().string(), "--all", "--scan-skip", "1"}}) {
        SCOPED_TRACE(command.front());
        std::vector<std::string> args{"--root", VELORAN_BUILD_ROOT};
        args.insert(args.end(), command.begin(), command.end());
        std::ostringstream out;
        std::ostringstream err;
        ASSERT_EQ(RunCli(args, out, err), kExitOk) << err.str();
        ExpectLookAlikesKept();
    }
    std::set<std::string> expected(kLookAlikes.begin(), kLookAlikes.end());
    expected.insert("r.dat");
    EXPECT_EQ(Names(m_dir), expected);
}

TEST_F(ConcurrentSave, ThreeCommandsSavingOneFileAllSucceedInTurn) {
    const std::string busy = shell::LangTextFromFile(
        fs::path(VELORAN_BUILD_ROOT) / "V200" / "language" / "english.ini", 27970);
    ASSERT_FALSE(busy.empty());
    // A few hundred rounds, but not for longer than a few seconds on a slow or sanitizer build.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    int rounds = 0;
    for (; rounds < 300 && std::chrono::steady_clock::now() < deadline; ++rounds) {
        const bool odd = rounds % 2 == 1;
        const std::vector<std::vector<std::string>> commands = {
            {"set", File().string(), "Tot", odd ? "30" : "60"},
            {"set", File().string(), "SqlLevel", odd ? "3" : "5"},
            {"batch", File().string(), "--all", "--scan-skip", odd ? "1" : "0"},
        };
        std::vector<pid_t> children;
        for (std::size_t i = 0; i < commands.size(); ++i) {
            children.push_back(Start(commands[i], m_dir / ("err" + std::to_string(i))));
            ASSERT_GT(children.back(), 0);
        }
        for (std::size_t i = 0; i < children.size(); ++i) {
            int status = 0;
            ASSERT_EQ(::waitpid(children[i], &status, 0), children[i]);
            ASSERT_TRUE(WIFEXITED(status));
            const std::string err = ReadText(m_dir / ("err" + std::to_string(i)));
            if (WEXITSTATUS(status) != kExitOk) {
                ASSERT_NE(err.find(busy), std::string::npos)
                    << "round " << rounds << ", " << commands[i].front() << ": " << err;
            }
            fs::remove(m_dir / ("err" + std::to_string(i)));
        }
    }
    RecordProperty("rounds", rounds);

    // The file is one of the saved results: a valid data file of the values set.
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RunCli({"--root", VELORAN_BUILD_ROOT, "get", File().string(), "Tot"}, out, err),
              kExitOk)
        << err.str();
    EXPECT_TRUE(out.str().find("30") != std::string::npos ||
                out.str().find("60") != std::string::npos)
        << out.str();
    ExpectLookAlikesKept();
    std::set<std::string> expected(kLookAlikes.begin(), kLookAlikes.end());
    expected.insert("r.dat");
    EXPECT_EQ(Names(m_dir), expected);
}

}  // namespace
}  // namespace veloran::cli
