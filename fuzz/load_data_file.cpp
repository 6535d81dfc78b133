// Fuzz target: opening a data file. Any bytes must give a loaded document or one of the load
// failures, never a crash, and a failure must leave the document as it was.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "model/data_file.h"
#include "model/document.h"

namespace {

/// Starts nothing: a hand-over always fails.
class NoProcess final : public veloran::model::ProcessControl {
  public:
    bool StartProgram(const std::filesystem::path&, const std::vector<std::string>&) override {
        return false;
    }
    void EndProgram(int) override {}
};

std::string ScratchFile() {
    std::string name = (std::filesystem::temp_directory_path() / "veloran-fuzz-XXXXXX").string();
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        std::abort();
    }
    ::close(fd);
    return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace veloran::model;
    static const std::string path = ScratchFile();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return 0;
    }
    if (size > 0) {
        std::fwrite(data, 1, size, file);
    }
    std::fclose(file);

    Document doc;
    const RadioData before = doc.Working;
    RecordingReporter reporter;
    reporter.Answers = {Answer::Yes};  // take the version question's hand-over path too
    NoProcess process;
    VersionEnv env;
    env.RootFolder = "/nonexistent-root";
    env.ExecutableName = "veloran";
    env.Process = &process;
    const LoadResult result = LoadDocument(doc, path, env, reporter);
    if (result != LoadResult::Loaded) {
        if (!(doc.Working == before) || doc.DocFileName != "new.dat") {
            std::abort();
        }
        return 0;
    }
    // A record with inconsistent fields (duplicate channel numbers, ID code lengths that do not
    // match the DTMF signal) may count as modified right after loading; it must just not crash.
    (void)IsDocumentModified(doc);
    return 0;
}
