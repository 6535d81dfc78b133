// Radio jobs on threads of their own under the runner of several radios: the real driver and
// serial ports in each job's thread, talking through pseudo-terminals to simulated radios served on
// the test's own event loop.

#include "platform/threaded_radio_job.h"

#include <gtest/gtest.h>

#include <QThread>
#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "codec/message_ids.h"
#include "common/test_files.h"
#include "common/test_paths.h"
#include "link/memory_map.h"
#include "link/sim_radio.h"
#include "model/radio_data.h"
#include "platform/sim_pty.h"
#include "qt_app.h"
#include "shell/backup_store.h"
#include "shell/lang_text.h"
#include "shell/multi_radio.h"
#include "shell/sample_radio.h"

namespace veloran::platform {
namespace {

using link::SimFault;
using link::SimFaultRule;
using link::SimRequest;
using veloran::testing::RunUntil;

/// English texts for the job's messages, from the source tree's language file.
std::string English(int id) {
    // Looks up the text for an id in english.ini in the source tree. The expected messages come
    // from the same file the jobs are given through Options.Text.
    return shell::LangTextFromFile(
        std::filesystem::path(VELORAN_SOURCE_DIR) / "resources" / "language" / "english.ini", id);
}

/// Records what reaches the caller's side, and on which thread.
class Watch final : public shell::MultiRadioObserver {
  public:
    // One finish counter and one list of percentages for each radio index.
    explicit Watch(std::size_t count) : Finished(count, 0), Percents(count) {}
    void JobProgress(std::size_t index, int percent) override {
        // OffThread only ever turns on: a single call from any thread other than the application's
        // main thread sets it for good.
        OffThread = OffThread || QThread::currentThread() != QCoreApplication::instance()->thread();
        Percents[index].push_back(percent);
    }
    void JobFinished(std::size_t index, const shell::MultiRadioResult&) override {
        OffThread = OffThread || QThread::currentThread() != QCoreApplication::instance()->thread();
        ++Finished[index];
    }
    std::vector<int> Finished;
    std::vector<std::vector<int>> Percents;
    bool OffThread = false;
};

class ThreadedRadioJobTest : public ::testing::Test {
  protected:
    static constexpr std::size_t kRadios = 3;

    // The table tests call this again to start each case from fresh radios. The sample document is
    // encoded into docImage, which starts filled with 0xFF. Each radio's memory is filled with
    // 0x5A, except the part from 0x1200 onwards, which is copied from the image. Only the bytes
    // below 0x1200 then differ from the document, and only a write fills them in.
    void SetUp() override {
        veloran::testing::TestApp();
        doc = std::make_shared<const model::Document>(shell::SampleRadioDocument());
        docImage.fill(0xFF);
        model::Document encoded = *doc;
        link::EncodeImage(encoded, docImage);
        for (auto& radio : radios) {
            radio = link::SimRadio();
            radio.Mem.fill(0x5A);
            std::copy(docImage.begin() + 0x1200, docImage.end(), radio.Mem.begin() + 0x1200);
            // The identity matches the document's model and band code, so a write to it can go
            // ahead; TurnaroundMs = 0 removes the sim's reply delay.
            radio.Identity.Model = doc->CurModel;
            radio.Identity.BandCode =
                static_cast<std::uint8_t>(model::BandCodeOf(doc->Band.FreBandText));
            radio.Identity.Version = "V200";
            radio.TurnaroundMs = 0;
        }
    }

    // The paced flag goes to both the peer and the pty. Paced lines run at serial speed, so the
    // tests can catch a write partway through.
    void OpenLines(bool paced = false) {
        for (std::size_t i = 0; i < kRadios; ++i) {
            lines[i] = std::make_unique<SimPty>(SimRadioPeer(radios[i], paced));
            lines[i]->SetPaced(paced);
            ASSERT_TRUE(lines[i]->Open());
        }
    }

    // Each job gets its own port, shares the one document, verifies after writing, and takes its
    // texts from English.
    ThreadedJobSetup JobSetup(std::size_t i, shell::RadioJobKind kind) const {
        ThreadedJobSetup setup;
        setup.Kind = kind;
        setup.Port = lines[i]->SlavePath().toStdString();
        setup.Document = doc;
        setup.Options.Verify = true;
        setup.Options.Names = shell::DiffNames::DataModel;
        setup.Options.Text = English;
        return setup;
    }

    /// A runner over one threaded job per radio.
    std::unique_ptr<shell::MultiRadioRunner> Runner(shell::RadioJobKind kind,
                                                    ThreadedJobHandOver handOver = {}) {
        auto runner = std::make_unique<shell::MultiRadioRunner>(kind, false,
                                                                link::StickyFeatureBits{}, English);
        // One ThreadedRadioJob per radio, each on that radio's pty. All of them share the one
        // handOver callback.
        for (std::size_t i = 0; i < kRadios; ++i) {
            runner->Add(lines[i]->SlavePath().toStdString(), "",
                        std::make_unique<ThreadedRadioJob>(JobSetup(i, kind), handOver));
        }
        return runner;
    }

    bool HoldsTheDocument(const link::SimRadio& radio) const {
        // Compares only the first 0x1200 bytes, the part SetUp left different from the document.
        return std::equal(radio.Mem.begin(), radio.Mem.begin() + 0x1200, docImage.begin());
    }

    std::shared_ptr<const model::Document> doc;
    link::MemImage docImage{};
    std::array<link::SimRadio, kRadios> radios;
    std::array<std::unique_ptr<SimPty>, kRadios> lines;
};

TEST_F(ThreadedRadioJobTest, OneFaultyRadioFailsWithItsReasonAndTheOthersHoldTheDocument) {
    struct Case {
        const char* Name;
        std::optional<SimFaultRule> Fault;
        bool OtherBand;
        shell::RadioOutcome Outcome;
        const char* Says;  // in the faulty radio's message
    };
    // Only radios[2] is faulty. Going silent at write block 0x0100 for good, or hanging up once at
    // 0x0400, leaves it PartlyWritten. Band code 8 makes it Failed, with "band" in the message.
    // One flipped byte at 0x0043 is caught by the verify and named in the message.
    const Case cases[] = {
        {"silent on a block", SimFaultRule{SimFault::Silent, SimRequest::Write, 0x0100, -1}, false,
         shell::RadioOutcome::PartlyWritten, "did not answer at block 0x0100"},
        {"unplugged mid-write", SimFaultRule{SimFault::HangUp, SimRequest::Write, 0x0400, 1}, false,
         shell::RadioOutcome::PartlyWritten, "connection to the radio was lost"},
        {"the wrong band", std::nullopt, true, shell::RadioOutcome::Failed, "band"},
        {"a flipped byte under verify", SimFaultRule{SimFault::Flip, SimRequest::Any, 0x0043, 1},
         false, shell::RadioOutcome::Failed, "0x0043"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Rebuilds the radios so each case starts with no faults left over from the one before.
        SetUp();
        if (c.Fault) {
            radios[2].AddFault(*c.Fault);
        }
        if (c.OtherBand) {
            radios[2].Identity.BandCode = 8;
        }
        OpenLines();
        auto runner = Runner(shell::RadioJobKind::Write);
        Watch watch(kRadios);
        runner->SetObserver(&watch);
        runner->Start();
        ASSERT_TRUE(RunUntil([&] { return runner->Done(); }, 30000));
        const auto results = runner->Results();
        // The two healthy radios complete despite the fault in radio 2.
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(results[i].Outcome, shell::RadioOutcome::Ok) << results[i].Message;
            EXPECT_EQ(results[i].Message, English(msg::VerifyPassed));
            EXPECT_EQ(results[i].Model, doc->CurModel);
            EXPECT_TRUE(HoldsTheDocument(radios[i]));
            EXPECT_FALSE(radios[i].InProgrammingMode());
            ASSERT_FALSE(watch.Percents[i].empty());
            // Progress never goes backwards and ends at 100.
            EXPECT_TRUE(std::is_sorted(watch.Percents[i].begin(), watch.Percents[i].end()));
            EXPECT_EQ(watch.Percents[i].back(), 100);
        }
        EXPECT_FALSE(HoldsTheDocument(radios[2]));
        EXPECT_EQ(results[2].Outcome, c.Outcome);
        EXPECT_NE(results[2].Message.find(c.Says), std::string::npos) << results[2].Message;
        EXPECT_EQ(results[2].Message.find('?'), std::string::npos) << results[2].Message;
        // Each job reports its finish exactly once.
        EXPECT_EQ(watch.Finished, std::vector<int>(kRadios, 1));
        EXPECT_FALSE(watch.OffThread) << "the sink is called on the thread that started the jobs";
        // The runner is destroyed before the lines, so its jobs stop before their pseudo-terminals
        // close.
        runner.reset();
        for (auto& line : lines) {
            line.reset();
        }
    }
}

TEST_F(ThreadedRadioJobTest, StopInTheMiddleOfAWriteEndsEveryJobAndLeavesEveryRadio) {
    OpenLines(true);  // paced at 9600 baud, as real radios are: a write takes seconds
    auto runner = Runner(shell::RadioJobKind::Write);
    runner->Start();
    // Waits until every radio has taken at least 20 writes, so the stop lands in the middle of
    // each write.
    ASSERT_TRUE(RunUntil(
        [&] {
            return std::all_of(radios.begin(), radios.end(), [](const link::SimRadio& radio) {
                return radio.WriteCount() >= 20;
            });
        },
        20000));
    runner->StopAll();
    ASSERT_TRUE(RunUntil([&] { return runner->Done(); }, 5000));
    for (std::size_t i = 0; i < kRadios; ++i) {
        SCOPED_TRACE(i);
        const shell::MultiRadioResult result = runner->Results()[i];
        EXPECT_EQ(result.Outcome, shell::RadioOutcome::PartlyWritten);
        EXPECT_EQ(result.Message, English(msg::PartlyWritten));
        // The leave frame may arrive after the runner reports Done, so it is waited for
        // separately.
        ASSERT_TRUE(RunUntil([&] { return radios[i].LeaveCount() == 1; }, 2000))
            << "the stopped radio is sent the leave frame";
        EXPECT_FALSE(radios[i].InProgrammingMode());
        // Fewer than 100 writes reached the radio, so the stop cut the transfer short.
        EXPECT_LT(radios[i].WriteCount(), 100);
    }
}

TEST_F(ThreadedRadioJobTest, ReadAndInfoHandTheirOutputsOverOnTheCallersThread) {
    for (const shell::RadioJobKind kind : {shell::RadioJobKind::Read, shell::RadioJobKind::Info}) {
        SCOPED_TRACE(kind == shell::RadioJobKind::Read ? "read" : "info");
        SetUp();
        // Radio 1 stays silent to every request at any address, with no limit on how often.
        radios[1].AddFault(SimFaultRule{SimFault::Silent, SimRequest::Any, std::nullopt, -1});
        OpenLines();
        std::vector<ThreadedJobOutputs> outputs;
        bool offThread = false;
        // The hand-over gets each job's outputs; moving them into the vector keeps them after the
        // job has gone.
        auto runner = Runner(kind, [&](ThreadedJobOutputs& made, shell::MultiRadioResult&) {
            offThread =
                offThread || QThread::currentThread() != QCoreApplication::instance()->thread();
            outputs.push_back(std::move(made));
        });
        runner->Start();
        ASSERT_TRUE(RunUntil([&] { return runner->Done(); }, 30000));
        EXPECT_FALSE(offThread);
        ASSERT_EQ(outputs.size(), kRadios);
        const auto results = runner->Results();
        EXPECT_EQ(results[0].Outcome, shell::RadioOutcome::Ok) << results[0].Message;
        EXPECT_EQ(results[1].Outcome, shell::RadioOutcome::Failed);
        EXPECT_NE(results[1].Message.find("did not answer"), std::string::npos)
            << results[1].Message;
        EXPECT_EQ(results[2].Outcome, shell::RadioOutcome::Ok) << results[2].Message;
        std::size_t made = 0;
        for (const ThreadedJobOutputs& output : outputs) {
            EXPECT_FALSE(output.Log.Empty());
            ASSERT_TRUE(output.Job);
            // A job that did not complete still hands over its log and job result, but no Read or
            // Info output.
            if (output.Job->Verdict != shell::JobVerdict::Completed) {
                EXPECT_FALSE(output.Read || output.Info);
                continue;
            }
            ++made;
            if (kind == shell::RadioJobKind::Read) {
                ASSERT_TRUE(output.Read);
                EXPECT_EQ(output.Read->CurModel, doc->CurModel);
            } else {
                EXPECT_TRUE(output.Info);
            }
        }
        // Two of the three jobs complete, since radio 1 never answers.
        EXPECT_EQ(made, 2u);
        runner.reset();
        for (auto& line : lines) {
            line.reset();
        }
    }
}

TEST_F(ThreadedRadioJobTest, AJobDestroyedWhileItRunsStopsTheRadioAndReportsNothing) {
    OpenLines(true);
    Watch watch(1);
    shell::MultiRadioRunner runner(shell::RadioJobKind::Write, false, {}, English);
    runner.SetObserver(&watch);
    runner.Add(lines[0]->SlavePath().toStdString(), "",
               std::make_unique<ThreadedRadioJob>(JobSetup(0, shell::RadioJobKind::Write)));
    runner.Start();
    // The runner's own job is already writing when the lone job starts.
    ASSERT_TRUE(RunUntil([&] { return radios[0].WriteCount() >= 5; }, 20000));
    {
        // The runner owns the job; a job alone shows the same on its own.
        auto job = std::make_unique<ThreadedRadioJob>(JobSetup(1, shell::RadioJobKind::Write));
        class Sink final : public shell::MultiRadioSink {
          public:
            void Progress(int) override {}
            void Finished(shell::MultiRadioResult) override { ++Ended; }
            int Ended = 0;
        } sink;
        job->Start(sink);
        ASSERT_TRUE(RunUntil([&] { return radios[1].WriteCount() >= 5; }, 20000));
        // The job is destroyed while it is still writing. The 200 ms loop that follows gives any
        // queued callback the chance to arrive.
        job.reset();
        RunUntil([] { return false; }, 200);
        EXPECT_EQ(sink.Ended, 0) << "nothing reaches the sink once the job is gone";
        ASSERT_TRUE(RunUntil([&] { return radios[1].LeaveCount() == 1; }, 2000));
    }
    runner.StopAll();
    ASSERT_TRUE(RunUntil([&] { return runner.Done(); }, 5000));
    // The runner's job still reports its finish exactly once after StopAll.
    EXPECT_EQ(watch.Finished[0], 1);
}

TEST_F(ThreadedRadioJobTest, AnExceptionInAJobEndsThatJobOnly) {
    OpenLines();
    auto runner = std::make_unique<shell::MultiRadioRunner>(shell::RadioJobKind::Write, false,
                                                            link::StickyFeatureBits{}, English);
    for (std::size_t i = 0; i < kRadios; ++i) {
        ThreadedJobSetup setup = JobSetup(i, shell::RadioJobKind::Write);
        // Radio 1's text lookup throws when asked for VerifyPassed.
        if (i == 1) {
            // Its lookup fails once the write is done, outside any transfer.
            setup.Options.Text = [](int id) -> std::string {
                if (id == msg::VerifyPassed) {
                    throw std::runtime_error("no text");
                }
                return English(id);
            };
        }
        runner->Add(setup.Port, "", std::make_unique<ThreadedRadioJob>(std::move(setup)));
    }
    runner->Start();
    ASSERT_TRUE(RunUntil([&] { return runner->Done(); }, 30000));
    const auto results = runner->Results();
    EXPECT_EQ(results[0].Outcome, shell::RadioOutcome::Ok);
    EXPECT_EQ(results[1].Outcome, shell::RadioOutcome::Failed);
    // The message is the MultiJobException text with the exception's text filled in as its
    // argument.
    EXPECT_EQ(results[1].Message, shell::FillArgs(English(msg::MultiJobException), {"no text"}));
    EXPECT_EQ(results[2].Outcome, shell::RadioOutcome::Ok);
}

TEST_F(ThreadedRadioJobTest, BackupsOfJobsEndingAtOnceAreKeptOnePerRadio) {
    testfiles::ScratchDir backups;
    OpenLines();
    auto runner = std::make_unique<shell::MultiRadioRunner>(shell::RadioJobKind::Write, false,
                                                            link::StickyFeatureBits{}, English);
    for (std::size_t i = 0; i < kRadios; ++i) {
        ThreadedJobSetup setup = JobSetup(i, shell::RadioJobKind::Write);
        // Verify is off, and backups go to the scratch folder, so all three jobs end at about the
        // same time.
        setup.Options.Verify = false;
        setup.Options.BackupFolder = backups.path();
        runner->Add(setup.Port, "", std::make_unique<ThreadedRadioJob>(std::move(setup)));
    }
    runner->Start();
    ASSERT_TRUE(RunUntil([&] { return runner->Done(); }, 30000));
    for (const auto& result : runner->Results()) {
        EXPECT_EQ(result.Outcome, shell::RadioOutcome::Ok) << result.Message;
    }
    // Jobs ending almost together still leave one backup per radio.
    EXPECT_EQ(shell::ListBackups(backups.path()).size(), kRadios);
}

}  // namespace
}  // namespace veloran::platform
