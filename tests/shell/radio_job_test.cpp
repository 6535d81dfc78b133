// The radio jobs in the core: the write's sequence (write, backup, read-back, the messages and
// the serial log offered) over a port that runs the real engine against the simulated radio on a
// virtual clock, in normal and in factory test mode.

#include "shell/radio_job.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "codec/message_ids.h"
#include "common/test_files.h"
#include "link/harness.h"
#include "link/sim_radio.h"
#include "model/radio_data.h"
#include "shell/backup_store.h"
#include "shell/sample_radio.h"

namespace veloran::shell {
namespace {

using link::testing::Harness;

/// A port over the engine harness: each transfer runs at once; the confirmation is answered OK.
class HarnessPort final : public RadioPort {
  public:
    // The harness drives the session's own link against the simulated radio. Its virtual clock
    // also stamps the serial log entries.
    HarnessPort(link::SimRadio& radio, RadioSession& session) : m_harness(radio, session.Link()) {}
    link::Transfer& Engine() override { return m_harness.Engine; }
    link::SerialLog& Log() override { return m_log; }
    std::int64_t LogTime() const override { return m_harness.Now; }
    std::optional<PortTransfer> Run(link::OpKind kind, const link::DocumentFacts& facts,
                                    bool verifying) override {
        Kinds.push_back(kind);
        // A verifying read-back asks for no confirmation, so the transfer is marked unconfirmed
        // and the OK reply is removed from its script.
        m_harness.Unconfirmed = verifying;
        // OK to the confirmation, Cancel to any failure prompt.
        m_harness.Script = {link::testing::Ok()};
        if (verifying) {
            m_harness.Script.clear();
        }
        m_log.Note(m_harness.Now, "transfer");
        const auto& finished = m_harness.Run(kind, facts);
        // A harness run with no finished result is passed on as nullopt, the job's sign of a
        // transfer that gave no result.
        if (!finished) {
            return std::nullopt;
        }
        PortTransfer transfer;
        transfer.Success = finished->Success;
        transfer.Outcome = finished->Outcome;
        transfer.Notice = finished->Notice;
        transfer.PartlyWritten = finished->PartlyWritten;
        // A cancel shows only in the engine's outcome; it is copied into its own flag for the job.
        transfer.UserCancelled = finished->Outcome == link::Outcome::UserCancelled;
        return transfer;
    }
    // Each transfer has already finished by the time Run returns, so there is nothing in flight to
    // cancel.
    void Cancel(bool) override {}

    std::vector<link::OpKind> Kinds;

  private:
    Harness m_harness;
    link::SerialLog m_log;
};

// Records every message the job shows and counts serial log offers; password prompts are declined.
class RecordingQuestions final : public JobQuestions {
  public:
    model::Answer Show(const model::Message& message) override { return Shown.Show(message); }
    std::optional<std::string> AskPassword(const model::Message&, const std::string&) override {
        return std::nullopt;
    }
    void OfferSerialLog(const link::SerialLog&) override { ++LogsOffered; }

    model::RecordingReporter Shown;
    int LogsOffered = 0;
};

// Takes the first id of each message, so message sequences compare as plain ids.
std::vector<int> IdsOf(const std::vector<model::Message>& messages) {
    std::vector<int> ids;
    for (const auto& message : messages) {
        ids.push_back(message.FirstId());
    }
    return ids;
}

// Test data the document holds. In factory mode the radio must receive it with byte 15 replaced by
// the written mark.
constexpr link::TestDataBytes kDocTestData{90, 91, 92,  93,  94,  95,  96,  97,
                                           98, 99, 100, 101, 102, 103, 104, 0};

TEST(RadioJob, WriteRunsTheSameSequenceWhateverTheRadioDoes) {
    struct Case {
        const char* Name;
        bool Factory;
        bool Verify;
        std::optional<link::SimFaultRule> Fault;
        JobVerdict Verdict;
        std::vector<int> Ids;  ///< the job's own messages
        std::vector<link::OpKind> Transfers;
        int LogsOffered;
        bool Backup;
    };
    using link::OpKind;
    // flip changes one stored byte, so the read-back differs. silent leaves writes at one address
    // unanswered, so the write fails after earlier blocks went in.
    const link::SimFaultRule flip{.Fault = link::SimFault::Flip, .Address = 0x0105};
    const link::SimFaultRule silent{.Fault = link::SimFault::Silent,
                                    .On = link::SimRequest::Write,
                                    .Address = 0x0050,
                                    .Times = -1};
    const auto W = OpKind::OpWriteAll;
    const auto R = OpKind::OpReadAll;
    // clang-format off
    const Case cases[] = {
        {"verified", false, true, std::nullopt, JobVerdict::Completed,
         {msg::VerifyPassed, msg::WriteComplete}, {W, R}, 0, true},
        {"verified in factory test mode", true, true, std::nullopt, JobVerdict::Completed,
         {msg::VerifyPassed, msg::WriteComplete}, {W, R}, 0, true},
        {"without verify", false, false, std::nullopt, JobVerdict::Completed,
         {msg::WriteComplete}, {W}, 0, true},
        {"a byte the radio changes", false, true, flip, JobVerdict::VerifyFailed,
         {msg::VerifyDiffers}, {W, R}, 1, true},
        {"a write that fails after blocks were stored", false, true, silent,
         JobVerdict::PartlyWritten, {msg::PartlyWritten}, {W}, 1, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        testfiles::ScratchDir dir;
        link::SimRadio radio;
        radio.TurnaroundMs = 0;
        radio.Mem.fill(0x11);
        if (c.Fault) {
            radio.AddFault(*c.Fault);
        }
        // The session carries the factory flag and the built-in version table, and the document is
        // attached to it before the job runs.
        RadioSession session(RadioSessionSetup{c.Factory, {}, model::BuiltInVersionTable()});
        model::Document doc = SampleRadioDocument();
        session.Attach(doc);
        doc.WorkingTestData = kDocTestData;
        // A copy taken before the job runs, used to show that the job never changes the document.
        const model::Document before = doc;
        HarnessPort port(radio, session);
        RecordingQuestions questions;
        JobOptions options;
        options.Verify = c.Verify;
        options.BackupFolder = dir.path() / "backups";
        options.Text = [](int id) { return "[" + std::to_string(id) + "]"; };

        const RadioJobResult result = RunWriteJob(port, session, questions, doc, options);

        EXPECT_EQ(result.Verdict, c.Verdict);
        EXPECT_EQ(IdsOf(result.Messages), c.Ids);
        // The messages the job returns are the same ones it showed, in the same order.
        EXPECT_EQ(questions.Shown.Ids(), c.Ids) << "the job shows what it reports";
        EXPECT_EQ(port.Kinds, c.Transfers);
        EXPECT_EQ(questions.LogsOffered, c.LogsOffered);
        EXPECT_EQ(result.Backup.has_value(), c.Backup);
        // Exactly one backup file exists when the result names a backup, and none otherwise.
        EXPECT_EQ(ListBackups(dir.path() / "backups").size(), c.Backup ? 1u : 0u);
        EXPECT_EQ(result.Verified, c.Verdict == JobVerdict::Completed && c.Verify);
        EXPECT_EQ(result.PartlyWritten, c.Verdict == JobVerdict::PartlyWritten);
        ASSERT_TRUE(result.Identity.has_value());
        EXPECT_EQ(result.Identity->RadioModel, radio.Identity.Model);
        // The document is read, never changed.
        EXPECT_EQ(model::ToFileImage(doc.Working), model::ToFileImage(before.Working));
        EXPECT_EQ(doc.WorkingTestData, kDocTestData);
        if (c.Factory) {
            // The radio holds the test data with the written mark in byte 15. The result and the
            // session's link both keep this sent copy, not a read-back.
            link::TestDataBytes marked = kDocTestData;
            marked[15] = link::kTestDataWrittenMark;
            EXPECT_EQ(radio.TestData, marked);
            // The test data as sent, not as read back, for the document to keep.
            ASSERT_TRUE(result.TestData.has_value());
            EXPECT_EQ(*result.TestData, marked);
            EXPECT_EQ(session.Link().Factory.TestData, marked);
        } else {
            EXPECT_FALSE(result.TestData.has_value());
        }
    }
}

/// One radio, its session and port, and the sample document to write.
class RadioJobTest : public ::testing::Test {
  protected:
    // No reply delay on the simulated radio, so the harness runs each transfer at once.
    RadioJobTest() { radio.TurnaroundMs = 0; }
    link::SimRadio radio;
    RadioSession session;
    // Declared after radio and session, which it is built from; member order sets the order of
    // construction.
    HarnessPort port{radio, session};
    RecordingQuestions questions;
    const model::Document doc = SampleRadioDocument();
};

TEST_F(RadioJobTest, ABackupThatFailsNamesWhereInItsPlaceholder) {
    testfiles::ScratchDir dir;
    JobOptions options;
    options.Verify = false;
    // A file where the folder should be: the folder cannot be made.
    testfiles::WriteText(dir.path() / "taken", "x");
    options.BackupFolder = dir.path() / "taken";
    // Only BackupFailed has text here, and its %1 becomes the folder path.
    options.Text = [](int id) {
        return id == msg::BackupFailed ? std::string("no backup in %1, sorry") : std::string();
    };
    const RadioJobResult result = RunWriteJob(port, session, questions, doc, options);
    EXPECT_EQ(result.Verdict, JobVerdict::Completed) << "a backup never stops the job";
    ASSERT_FALSE(result.Messages.empty());
    EXPECT_EQ(codec::ComposeText(result.Messages[0], options.Text),
              "no backup in " + (dir.path() / "taken").string() + ", sorry");
    EXPECT_FALSE(result.Backup.has_value());
}

// Cancelling before Write means no transfer runs and the radio is never entered. The job fails
// with the Cancelled message alone.
TEST_F(RadioJobTest, ACancelledJobStartsNoFurtherTransfer) {
    RadioJob job(port, session, questions, JobOptions{});
    job.Cancel();
    const RadioJobResult result = job.Write(doc);
    EXPECT_TRUE(port.Kinds.empty());
    EXPECT_EQ(result.Verdict, JobVerdict::Failed);
    EXPECT_EQ(IdsOf(result.Messages), std::vector<int>{msg::Cancelled});
    EXPECT_EQ(radio.EntryCount(), 0);
}

// Each job has its own port, session and questions. Only the second radio flips a byte, so only
// its verify fails and only its questions get the log offer.
TEST_F(RadioJobTest, JobsOnTwoRadiosShareTheDocumentAndKeepTheirOwnResults) {
    link::SimRadio other;
    other.TurnaroundMs = 0;
    other.AddFault(link::SimFaultRule{.Fault = link::SimFault::Flip, .Address = 0x0105});
    RadioSession otherSession;
    HarnessPort otherPort(other, otherSession);
    RecordingQuestions otherQuestions;
    RadioJob first(port, session, questions, JobOptions{});
    RadioJob second(otherPort, otherSession, otherQuestions, JobOptions{});
    const auto before = model::ToFileImage(doc.Working);

    // The failing job runs first, so the passing result shows that one job's failure leaves no
    // state behind for the other.
    const RadioJobResult failed = second.Write(doc);
    const RadioJobResult passed = first.Write(doc);

    EXPECT_EQ(failed.Verdict, JobVerdict::VerifyFailed);
    EXPECT_EQ(passed.Verdict, JobVerdict::Completed);
    EXPECT_EQ(questions.LogsOffered, 0);
    EXPECT_EQ(otherQuestions.LogsOffered, 1);
    EXPECT_EQ(questions.Shown.Ids(), (std::vector<int>{msg::VerifyPassed, msg::WriteComplete}));
    EXPECT_EQ(model::ToFileImage(doc.Working), before);
}

}  // namespace
}  // namespace veloran::shell
