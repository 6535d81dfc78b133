// The tool as a script meets it, run as its own process: every command with an endless standard
// input, a FIFO in place of its input file, /dev/full as its standard output, and a full file
// system under the file it writes. Each ends on its own with a refusal (or its normal outcome
// where the condition does not touch it), and no file it refused changes.
//
// A full file system is made with RLIMIT_FSIZE in the child (SIGXFSZ ignored, so that a write past
// the limit fails with EFBIG): that works as any user, in any container, without mounting. Where
// mounting is allowed, a small tmpfs filled to the last byte gives a real ENOSPC as well.
//
// Time bound: a command that blocks on a FIFO or reads an endless input never ends, so the bound
// only has to tell a hang from a refusal. The tool ends each of these in 0.02-0.1 s; the bound is
// 2 s (kBound), 10 s for the sanitizer build, and the measured time is printed with every failure.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_app.h"
#include "cli/tool_test_support.h"
#include "codec/message_ids.h"
#include "common/test_files.h"
#include "common/test_paths.h"
#include "shell/lang_text.h"

namespace veloran::cli {
namespace {

namespace fs = std::filesystem;
using testfiles::ReadText;
using testfiles::WriteText;
using tooltest::RunTool;
using Clock = std::chrono::steady_clock;

/// A refusal comes at once (0.02-0.1 s here); a hang never ends. Two seconds, or ten for a tool
/// built with the sanitizers, whose start-up alone can take a second on a loaded machine.
#if defined(__SANITIZE_ADDRESS__)
constexpr auto kBound = std::chrono::seconds(10);
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr auto kBound = std::chrono::seconds(10);
#else
constexpr auto kBound = std::chrono::seconds(2);
#endif
#else
constexpr auto kBound = std::chrono::seconds(2);
#endif
/// The most a file of the child may grow to under the "full file system" condition: no room for
/// a data file, a CSV list or a memory image (nor for a save's lock record, which a save does
/// without).
constexpr rlim_t kFileSizeLimit = 64;

fs::path ToolPath() {
    return fs::path(VELORAN_BUILD_ROOT) / VELORAN_DATA_VERSION / "veloran-cli";
}

std::string Message(int id) {
    return shell::LangTextFromFile(
        fs::path(VELORAN_BUILD_ROOT) / VELORAN_DATA_VERSION / "language" / "english.ini", id);
}

/// A message's text as far as its first value (%1).
std::string Lead(int id) {
    const std::string text = Message(id);
    return text.substr(0, text.find("%1"));
}

/// Whether err says that standard output could not be written: with the system's reason in its
/// place when the failing write left one (errno), else without it.
bool SaysOutputNotWritten(const std::string& err, const std::string& reason) {
    return err.find(shell::FillArgs(Message(msg::OutputNotWrittenBecause), {reason})) !=
               std::string::npos ||
           err.find(Message(msg::OutputNotWritten)) != std::string::npos;
}

enum class Input { Null, Endless };
enum class Output { Pipe, Full, Closed };

struct ChildRun {
    bool Ended = false;
    int Status = -1;  ///< exit status; -1 when it did not exit normally
    std::string Out;
    std::string Err;
    double Seconds = 0;
};

/// Runs the tool with args (after --root) in its own process; kills it at kBound.
ChildRun RunTool(const std::vector<std::string>& args, Input input, Output output,
                 bool limitFileSize) {
    std::vector<std::string> all{ToolPath().string(), "--root", VELORAN_BUILD_ROOT};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& arg : all) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    std::array<int, 2> outPipe{-1, -1};
    std::array<int, 2> errPipe{-1, -1};
    if (::pipe2(outPipe.data(), O_CLOEXEC) != 0 || ::pipe2(errPipe.data(), O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe";
        return {};
    }
    const char* inputPath = input == Input::Endless ? "/dev/zero" : "/dev/null";
    const auto start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        // Only async-signal-safe calls between fork and exec.
        const int in = ::open(inputPath, O_RDONLY);
        ::dup2(in, STDIN_FILENO);
        if (output == Output::Full) {
            ::dup2(::open("/dev/full", O_WRONLY), STDOUT_FILENO);
        } else if (output == Output::Closed) {
            ::close(STDOUT_FILENO);
        } else {
            ::dup2(outPipe[1], STDOUT_FILENO);
        }
        ::dup2(errPipe[1], STDERR_FILENO);
        if (limitFileSize) {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{kFileSizeLimit, kFileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);

    ChildRun run;
    std::array<pollfd, 2> fds{pollfd{outPipe[0], POLLIN, 0}, pollfd{errPipe[0], POLLIN, 0}};
    std::array<std::string*, 2> sinks{&run.Out, &run.Err};
    int open = 2;
    while (open > 0 && Clock::now() < start + kBound) {
        if (::poll(fds.data(), fds.size(), 50) <= 0) {
            continue;
        }
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].fd >= 0 && fds[i].revents != 0) {
                char buffer[4096];
                const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
                if (n > 0) {
                    sinks[i]->append(buffer, static_cast<std::size_t>(n));
                } else {
                    ::close(fds[i].fd);
                    fds[i].fd = -1;
                    --open;
                }
            }
        }
    }
    int status = 0;
    while (Clock::now() < start + kBound) {
        if (::waitpid(child, &status, WNOHANG) == child) {
            run.Ended = true;
            break;
        }
        ::usleep(10000);
    }
    run.Seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!run.Ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    for (const auto& fd : fds) {
        if (fd.fd >= 0) {
            ::close(fd.fd);
        }
    }
    run.Status = run.Ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

/// One command of the table. Its arguments name files by placeholders: DAT (a data file, written
/// in place by the commands that change it), DAT2 (a second data file), JSON, CSV, MEM (a memory
/// image), INFO (an information image), OUT (the file the command writes) and PORT (a port
/// where no radio is).
struct Command {
    std::string Name;
    std::vector<std::string> Args;
    int Status;               ///< exit status in a sound environment (stdin /dev/null)
    std::string InputSlot;    ///< the placeholder a FIFO takes the place of; "" for none
    int FifoStatus = 1;       ///< exit status with the FIFO
    bool Prints = false;      ///< prints on standard output when it succeeds
    std::string Writes;       ///< the placeholder of the file it writes; "" for none
    bool ReadsStdin = false;  ///< reads its input from standard input
};

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"new", {"new", "-o", "OUT"}, 0, "", 1, false, "OUT"},
        {"show", {"show", "DAT"}, 0, "DAT", 1, true, ""},
        {"show --json", {"show", "DAT", "--json"}, 0, "DAT", 1, true, ""},
        {"get", {"get", "DAT", "Tot"}, 0, "DAT", 1, true, ""},
        {"set setting", {"set", "DAT", "Tot", "60"}, 0, "DAT", 1, false, "DAT"},
        {"set channel", {"set", "DAT", "1", "1", "435.125"}, 0, "DAT", 1, false, "DAT"},
        {"batch", {"batch", "DAT", "--all", "--scan-skip", "1"}, 0, "DAT", 1, true, "DAT"},
        {"sort", {"sort", "DAT", "--by", "rx"}, 0, "DAT", 1, true, "DAT"},
        {"diff first", {"diff", "DAT", "DAT2"}, 1, "DAT", 2, true, ""},
        {"diff second", {"diff", "DAT", "DAT2"}, 1, "DAT2", 2, true, ""},
        {"apply", {"apply", "JSON", "-o", "OUT"}, 0, "JSON", 1, true, "OUT"},
        {"apply -", {"apply", "-", "-o", "OUT"}, 0, "", 1, true, "OUT", true},
        {"export-csv", {"export-csv", "DAT", "-o", "OUT"}, 0, "DAT", 1, true, "OUT"},
        {"import-csv", {"import-csv", "CSV", "-o", "OUT"}, 0, "CSV", 1, true, "OUT"},
        {"import-csv --base",
         {"import-csv", "CSV", "-o", "OUT", "--base", "DAT"},
         0,
         "DAT",
         1,
         true,
         "OUT"},
        {"encode", {"encode", "DAT", "-o", "OUT"}, 0, "DAT", 1, false, "OUT"},
        {"decode", {"decode", "MEM", "-o", "OUT"}, 0, "MEM", 1, false, "OUT"},
        {"read", {"read", "--port", "PORT", "-o", "OUT"}, 1, "", 1, false, ""},
        {"write", {"write", "--port", "PORT", "DAT"}, 1, "DAT", 1, false, ""},
        {"info", {"info", "--port", "PORT"}, 1, "", 1, false, ""},
        // sim runs until it is stopped: only the conditions that must end it at once.
        {"sim --image", {"sim", "--image", "MEM"}, -1, "MEM", 1, true, ""},
        {"sim --info", {"sim", "--info", "INFO"}, -1, "INFO", 1, true, ""},
    };
    return commands;
}

class HostileEnvironment : public ::testing::Test {
  protected:
    void SetUp() override { MakeInputs(m_dir); }

    /// The input files of the table in folder, made with the tool in this process.
    void MakeInputs(const fs::path& folder) {
        m_files.clear();
        m_files["DAT"] = folder / "r.dat";
        m_files["DAT2"] = folder / "r2.dat";
        m_files["JSON"] = folder / "r.json";
        m_files["CSV"] = folder / "r.csv";
        m_files["MEM"] = folder / "r.mem";
        m_files["INFO"] = folder / "r.info";
        m_files["OUT"] = folder / "out";
        m_files["PORT"] = folder / "no-such-port";
        ASSERT_EQ(Tool({"new", "-o", Name("DAT")}), kExitOk);
        ASSERT_EQ(Tool({"new", "-o", Name("DAT2"), "--model", "ZT515G"}), kExitOk);
        // Two channels out of order, so that sort changes the file.
        ASSERT_EQ(Tool({"set", Name("DAT"), "1", "1", "435.125"}), kExitOk);
        ASSERT_EQ(Tool({"set", Name("DAT"), "2", "1", "430.000"}), kExitOk);
        ASSERT_EQ(Tool({"export-csv", Name("DAT"), "-o", Name("CSV")}), kExitOk);
        ASSERT_EQ(Tool({"encode", Name("DAT"), "-o", Name("MEM")}), kExitOk);
        std::ostringstream json;
        std::ostringstream err;
        ASSERT_EQ(RunCli({"--root", VELORAN_BUILD_ROOT, "show", Name("DAT"), "--json"}, json, err),
                  kExitOk);
        WriteText(m_files["JSON"], json.str());
        WriteText(m_files["INFO"], std::string(512, '\xff'));
    }

    int Tool(std::vector<std::string> args) {
        args.insert(args.begin(), {"--root", VELORAN_BUILD_ROOT});
        std::ostringstream out;
        std::ostringstream err;
        const int status = RunCli(args, out, err);
        EXPECT_EQ(status, kExitOk) << err.str();
        return status;
    }

    std::string Name(const std::string& slot) { return m_files.at(slot).string(); }

    std::vector<std::string> Args(const Command& command, const std::string& fifoSlot = {},
                                  const fs::path& fifo = {}) {
        std::vector<std::string> args;
        for (const auto& arg : command.Args) {
            if (!fifoSlot.empty() && arg == fifoSlot) {
                args.push_back(fifo.string());
            } else if (m_files.count(arg) != 0) {
                args.push_back(Name(arg));
            } else {
                args.push_back(arg);
            }
        }
        return args;
    }

    /// The hash of every file of the folder, by name.
    std::map<std::string, std::size_t> Snapshot() const {
        std::map<std::string, std::size_t> files;
        for (const auto& entry : fs::directory_iterator(m_dir)) {
            if (entry.is_regular_file()) {
                files[entry.path().filename().string()] =
                    std::hash<std::string>{}(ReadText(entry.path()));
            }
        }
        return files;
    }

    testfiles::ScratchDir m_scratch;
    const fs::path m_dir = m_scratch.path();
    std::map<std::string, fs::path> m_files;
};

std::string Describe(const ChildRun& run) {
    std::ostringstream text;
    text << "ended " << run.Ended << " after " << run.Seconds << " s, status " << run.Status
         << "\nstderr: " << run.Err;
    return text.str();
}

TEST_F(HostileEnvironment, EndlessStandardInputIsRefusedWhereReadAndIgnoredElsewhere) {
    for (const auto& command : Commands()) {
        if (command.Status < 0) {
            continue;
        }
        SCOPED_TRACE(command.Name);
        // Where the command reads standard input the old output stays as it was.
        WriteText(m_files["OUT"], "old output");
        const auto before = Snapshot();
        const ChildRun run = RunTool(Args(command), Input::Endless, Output::Pipe, false);
        ASSERT_TRUE(run.Ended) << Describe(run);
        if (command.ReadsStdin) {
            EXPECT_EQ(run.Status, kExitFailed) << Describe(run);
            EXPECT_NE(run.Err.find(Lead(msg::FileTooLargeOverLimit)), std::string::npos) << run.Err;
            EXPECT_EQ(Snapshot(), before);
        } else {
            EXPECT_EQ(run.Status, command.Status) << Describe(run);
        }
    }
}

TEST_F(HostileEnvironment, AFifoInPlaceOfTheInputFileIsRefusedAtOnce) {
    const fs::path fifo = m_dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const auto& command : Commands()) {
        if (command.InputSlot.empty()) {
            continue;
        }
        SCOPED_TRACE(command.Name);
        WriteText(m_files["OUT"], "old output");
        const auto before = Snapshot();
        const ChildRun run =
            RunTool(Args(command, command.InputSlot, fifo), Input::Null, Output::Pipe, false);
        ASSERT_TRUE(run.Ended) << Describe(run);
        EXPECT_EQ(run.Status, command.FifoStatus) << Describe(run);
        EXPECT_EQ(Snapshot(), before);
        struct stat st {};
        ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        if (command.Name != "write") {  // which of port and file fails first is its own
            // The reason under the file message, with the FIFO's name.
            EXPECT_NE(run.Err.find(shell::FillArgs(Message(msg::FileNotRegular), {fifo.string()})),
                      std::string::npos)
                << run.Err;
        }
    }
}

TEST_F(HostileEnvironment, StandardOutputThatCannotBeWrittenFailsTheCommand) {
    for (const auto& command : Commands()) {
        SCOPED_TRACE(command.Name);
        const bool sim = command.Status < 0;
        if ((sim && command.Name != "sim --image") || command.ReadsStdin) {
            continue;  // one sim; apply - prints as apply does
        }
        std::vector<std::string> args = Args(command);
        if (sim) {
            args = {"sim", "--blank"};  // it prints its device's path, then would wait
        }
        const ChildRun run = RunTool(args, Input::Null, Output::Full, false);
        ASSERT_TRUE(run.Ended) << Describe(run);
        if (command.Prints) {
            EXPECT_EQ(run.Status, kExitFailed) << Describe(run);
            EXPECT_TRUE(SaysOutputNotWritten(run.Err, std::strerror(ENOSPC))) << run.Err;
        } else {
            EXPECT_EQ(run.Status, command.Status) << Describe(run);
        }
    }
}

/// An output stream whose device is full: every write fails, as on /dev/full.
class FullDevice final : public std::streambuf {
  protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST_F(HostileEnvironment, TheToolsExitReportsOutputThatCouldNotBeWritten) {
    struct Case {
        std::vector<std::string> Args;
        int Status;
    };
    for (const Case& c : std::vector<Case>{
             {{"show", Name("DAT")}, kExitFailed},
             {{"show", Name("DAT"), "--json"}, kExitFailed},
             {{"get", Name("DAT"), "Tot"}, kExitFailed},
             {{"diff", Name("DAT"), Name("DAT2")}, kExitFailed},
             {{"set", Name("DAT"), "Tot", "60"}, kExitOk},       // prints nothing
             {{"show", Name("OUT") + ".missing"}, kExitFailed},  // failed already: kept
             {{"diff", Name("DAT"), Name("OUT") + ".missing"}, kExitUsage},
         }) {
        SCOPED_TRACE(c.Args.front() + " " + c.Args.back());
        std::vector<std::string> args{"--root", VELORAN_BUILD_ROOT};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        FullDevice full;
        std::ostream out(&full);
        std::ostringstream err;
        EXPECT_EQ(RunCli(args, out, err), c.Status) << err.str();
        const bool printed = c.Status != kExitOk;
        EXPECT_EQ(err.str().find(Message(28043)) != std::string::npos,
                  printed && c.Args.back().find(".missing") == std::string::npos)
            << err.str();
    }
}

TEST_F(HostileEnvironment, AClosedStandardOutputFailsWhatPrintsAndTakesNoFilesPlace) {
    // Printing fails as on /dev/full.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"show", Name("DAT"), "--json"},
          std::vector<std::string>{"get", Name("DAT"), "Tot"}}) {
        SCOPED_TRACE(args.front());
        const ChildRun run = RunTool(args, Input::Null, Output::Closed, false);
        ASSERT_TRUE(run.Ended) << Describe(run);
        EXPECT_EQ(run.Status, kExitFailed) << Describe(run);
        EXPECT_TRUE(SaysOutputNotWritten(run.Err, std::strerror(EBADF))) << run.Err;
    }
    // A save whose lock or temporary file would get descriptor 1: what is printed must not go
    // into the data file.
    const ChildRun run = RunTool({"batch", Name("DAT"), "--all", "--scan-skip", "1"}, Input::Null,
                                 Output::Closed, false);
    ASSERT_TRUE(run.Ended) << Describe(run);
    EXPECT_EQ(run.Status, kExitFailed) << Describe(run);
    EXPECT_EQ(fs::file_size(m_files["DAT"]), 10860U);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunCli({"--root", VELORAN_BUILD_ROOT, "show", Name("DAT")}, out, err), kExitOk)
        << err.str();
}

TEST_F(HostileEnvironment, DiffNamesWhichOfItsFilesFailed) {
    const fs::path missing = m_dir / "missing.dat";
    for (const auto& [first, second] :
         {std::pair{Name("DAT"), missing.string()}, std::pair{missing.string(), Name("DAT")}}) {
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(RunCli({"--root", VELORAN_BUILD_ROOT, "diff", first, second}, out, err),
                  kExitUsage);
        EXPECT_NE(
            err.str().find(Message(9002) + "\r\n" +
                           shell::FillArgs(Message(msg::FileNotFound), {missing.string()}) + "\n"),
            std::string::npos)
            << err.str();
        EXPECT_EQ(err.str().find(Name("DAT")), std::string::npos) << err.str();
    }
}

TEST_F(HostileEnvironment, AFullFileSystemLeavesTheFileItWritesUnchanged) {
    for (const auto& command : Commands()) {
        if (command.Writes.empty() || command.ReadsStdin) {
            continue;  // apply - writes as apply does
        }
        SCOPED_TRACE(command.Name);
        WriteText(m_files["OUT"], "old output");
        const auto before = Snapshot();
        const ChildRun run = RunTool(Args(command), Input::Null, Output::Pipe, true);
        ASSERT_TRUE(run.Ended) << Describe(run);
        EXPECT_EQ(run.Status, kExitFailed) << Describe(run);
        EXPECT_EQ(Snapshot(), before);
        EXPECT_NE(run.Err.find(Message(9002) + "\r\n" + Lead(msg::FileSystemLimit)),
                  std::string::npos)
            << run.Err;
        EXPECT_NE(run.Err.find(": " + Name(command.Writes)), std::string::npos) << run.Err;
    }
}

/// A real full disk where mounting is allowed (root outside a locked-down container): a tmpfs
/// filled to its last byte gives ENOSPC, and the message says so.
TEST_F(HostileEnvironment, ARealFullDiskNamesTheReason) {
    const fs::path mountPoint = m_dir / "tmpfs";
    fs::create_directories(mountPoint);
    if (::mount("veloran-test", mountPoint.c_str(), "tmpfs", 0, "size=128k") != 0) {
        GTEST_SKIP() << "mounting a tmpfs is not allowed here";
    }
    struct Unmount {
        fs::path Path;
        ~Unmount() { ::umount2(Path.c_str(), MNT_DETACH); }
    } unmount{mountPoint};
    MakeInputs(mountPoint);
    WriteText(m_files["OUT"], "old output");
    // Fill what is left.
    {
        const int fd = ::open((mountPoint / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'x');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        while (::write(fd, block.data(), 1) > 0) {
        }
        ::close(fd);
    }
    for (const auto& command : Commands()) {
        if (command.Writes.empty() || command.ReadsStdin) {
            continue;
        }
        SCOPED_TRACE(command.Name);
        const std::string target = ReadText(m_files.at(command.Writes));
        const std::string input = ReadText(m_files["DAT"]);
        const ChildRun run = RunTool(Args(command), Input::Null, Output::Pipe, false);
        ASSERT_TRUE(run.Ended) << Describe(run);
        EXPECT_EQ(run.Status, kExitFailed) << Describe(run);
        EXPECT_EQ(ReadText(m_files.at(command.Writes)), target);
        EXPECT_EQ(ReadText(m_files["DAT"]), input);
        EXPECT_NE(run.Err.find(Lead(msg::FileNoSpace)), std::string::npos) << run.Err;
    }
}

}  // namespace
}  // namespace veloran::cli
