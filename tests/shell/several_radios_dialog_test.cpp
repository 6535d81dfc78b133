// The rules of the Write to Several Radios dialog over jobs the test ends by hand: the questions
// settled before the start, one row stopped alone, the summary, the report, the sticky bits and
// closing while jobs run.

#include "shell/several_radios_dialog.h"

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "codec/message_ids.h"
#include "link/memory_map.h"
#include "shell/multi_radio_support.h"

namespace veloran::shell {
namespace {

/// A job that reports and ends when the test says so; Stop ends it as stopped.
class HandJob final : public MultiRadioJob {
  public:
    // The port is used as the map key before it is moved into m_port; a later job on the same port
    // replaces the entry, so jobs.at(port) always reaches the newest job.
    explicit HandJob(std::map<std::string, HandJob*>& jobs, std::string port) : m_jobs(jobs) {
        m_jobs[port] = this;
        m_port = std::move(port);
    }
    ~HandJob() override {
        // Erases only when the map still points at this job, so a job of an earlier run destroyed
        // later does not remove the entry of the newer job on its port.
        if (const auto it = m_jobs.find(m_port); it != m_jobs.end() && it->second == this) {
            m_jobs.erase(it);
        }
    }
    // Only keeps the sink; nothing is reported until the test calls End or m_sink->Progress.
    void Start(MultiRadioSink& sink) override { m_sink = &sink; }
    void Stop() override {
        ++Stops;
        // Finishes synchronously, so the presenter sees the row end inside its own Stop call.
        End(RadioOutcome::Stopped, "stopped");
    }
    void End(RadioOutcome outcome, std::string message = {},
             std::optional<std::uint8_t> feature = std::nullopt) {
        // Start must have run first, as m_sink is null until then; the feature byte is what the
        // presenter merges into its sticky bits.
        m_sink->Finished(multitest::Ended(outcome, std::move(message), feature));
    }
    MultiRadioSink* m_sink = nullptr;
    int Stops = 0;

  private:
    std::map<std::string, HandJob*>& m_jobs;
    std::string m_port;
};

std::string Text(int id) {
    // The two summaries get templates with placeholders so the counts can be read; every other id
    // becomes "<id>", so a test compares StateText with Text(id) itself.
    switch (id) {
        case msg::MultiSummary:
            return "%1 of %2 ok";
        case msg::SeveralRunningSummary:
            return "%1 of %2 done";
        default:
            return "<" + std::to_string(id) + ">";
    }
}

class SeveralRadiosTest : public ::testing::Test {
  protected:
    SeveralRadiosTest() { Reset(false); }

    void Reset(bool factory) {
        // A new presenter on each Reset drops the previous one with its rows, ticks, results and
        // jobs.
        presenter = std::make_unique<SeveralRadiosPresenter>("fleet.dat", factory,
                                                             link::StickyFeatureBits{}, "", Text);
        presenter->SetChanged([this] { ++changes; });
        presenter->SetPorts({{"/dev/ttyUSB0", "FT232R"},
                             {"/dev/ttyUSB1", "CP2102"},
                             {"/dev/pts/7", "simulated radio"}});
    }

    /// Ticks every row and starts, confirming.
    void StartAll() {
        for (std::size_t i = 0; i < presenter->Rows().size(); ++i) {
            presenter->SetTicked(i, true);
        }
        // The single Ok answers the one confirmation Start asks for the whole run.
        asker.Answers = {codec::Answer::Ok};
        ASSERT_TRUE(presenter->Start(asker, Factory()));
    }

    SeveralRadiosJobFactory Factory() {
        // Each created job records the password it received and registers itself under its port,
        // so the test sees one password per radio.
        return [this](const std::string& port, const std::string& password) {
            passwords.push_back(password);
            return std::make_unique<HandJob>(jobs, port);
        };
    }

    // Members are destroyed in reverse order, so the map outlives the presenter whose jobs erase
    // themselves from it.
    std::map<std::string, HandJob*> jobs;  // before the presenter: its jobs leave it as they go
    std::unique_ptr<SeveralRadiosPresenter> presenter;
    std::vector<std::string> passwords;
    codec::RecordingReporter asker;
    int changes = 0;
};

// Each case checks that exactly the one question listed was asked and that jobs exist only when
// Start succeeded, one per ticked row.
TEST_F(SeveralRadiosTest, StartSettlesEveryQuestionBeforeAnyRadioIsTouched) {
    struct Case {
        const char* Name;
        bool Factory;
        std::vector<std::size_t> Ticked;
        codec::Answer Confirm;
        std::vector<int> Asked;
        bool Started;
    };
    const std::vector<Case> cases = {
        {"factory mode refuses first",
         true,
         {0, 1},
         codec::Answer::Ok,
         {msg::MultiFactoryRefused},
         false},
        {"nothing ticked", false, {}, codec::Answer::Ok, {msg::SeveralNoneTicked}, false},
        {"confirmation declined",
         false,
         {0, 2},
         codec::Answer::Cancel,
         {msg::MultiConfirmWrite},
         false},
        {"confirmed", false, {0, 2}, codec::Answer::Ok, {msg::MultiConfirmWrite}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Factory mode is a constructor argument, so every case needs a fresh presenter.
        Reset(c.Factory);
        jobs.clear();
        passwords.clear();
        // Clearing the recorder drops the previous case's shown messages, so Ids() lists only this
        // case's questions.
        asker = {};
        asker.Answers = {c.Confirm};
        presenter->SetPassword("1234");
        for (const std::size_t row : c.Ticked) {
            presenter->SetTicked(row, true);
        }
        EXPECT_EQ(presenter->Start(asker, Factory()), c.Started);
        EXPECT_EQ(asker.Ids(), c.Asked);
        EXPECT_EQ(presenter->Running(), c.Started);
        // The factory case ticks two rows yet creates no job: the refusal comes before any radio
        // is touched.
        EXPECT_EQ(jobs.size(), c.Started ? c.Ticked.size() : 0U);
        if (c.Started) {
            // One confirmation for all: the document, the number of radios and their ports.
            EXPECT_EQ(asker.Shown[0].Pieces[0].Args,
                      (std::vector<std::string>{"fleet.dat", "2", "/dev/ttyUSB0, /dev/pts/7"}));
            // The password once for all.
            EXPECT_EQ(passwords, (std::vector<std::string>{"1234", "1234"}));
            // Row 1 was not ticked, so it has no state text during the run.
            EXPECT_EQ(presenter->StateText(1), "");  // not part of the run
        }
    }
}

TEST_F(SeveralRadiosTest, EachRowStopsAloneAndTheRunEndsWithItsSummaryAndReport) {
    StartAll();
    // While running, the summary uses the running template: 0 ended of 3.
    EXPECT_EQ(presenter->Summary(), "0 of 3 done");
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(presenter->CanStop(i));
        EXPECT_EQ(presenter->StateText(i), Text(msg::SeveralWriting));
    }
    // During a run neither Start nor ticking is allowed.
    EXPECT_FALSE(presenter->CanStart());
    EXPECT_FALSE(presenter->CanCheck(0));

    jobs.at("/dev/ttyUSB0")->m_sink->Progress(40);
    EXPECT_EQ(presenter->Rows()[0].Percent, 40);

    // Only row 1's job is stopped; since HandJob finishes at once, the row already reads stopped
    // and counts as done.
    presenter->Stop(1);
    EXPECT_EQ(jobs.at("/dev/ttyUSB1")->Stops, 1);
    EXPECT_EQ(jobs.at("/dev/ttyUSB0")->Stops, 0);
    EXPECT_EQ(jobs.at("/dev/pts/7")->Stops, 0);
    EXPECT_EQ(presenter->StateText(1), Text(msg::MultiResultStopped));
    EXPECT_FALSE(presenter->CanStop(1));
    EXPECT_TRUE(presenter->CanStop(0));
    EXPECT_EQ(presenter->Summary(), "1 of 3 done");

    jobs.at("/dev/ttyUSB0")->End(RadioOutcome::Ok, "written", 0x08);
    jobs.at("/dev/pts/7")->End(RadioOutcome::Failed, "verify differs");
    // The run ends by itself once the last job reports Finished; no further call is needed.
    EXPECT_FALSE(presenter->Running());
    EXPECT_TRUE(presenter->Ended());
    EXPECT_TRUE(presenter->CanStart());
    // The final summary counts only Ok rows: 1 of 3, the stopped and the failed rows left out.
    EXPECT_EQ(presenter->Summary(), "1 of 3 ok");
    EXPECT_EQ(presenter->StateText(0), Text(msg::MultiResultOk));
    // An Ok row shows 100 even though its last progress report was 40.
    EXPECT_EQ(presenter->Rows()[0].Percent, 100);
    EXPECT_EQ(presenter->StateText(2), Text(msg::MultiResultFailed));
    EXPECT_EQ(presenter->ResultText(2), "verify differs");

    // The sticky bits take the radio's feature byte as a single read's would.
    link::StickyFeatureBits expected{};
    // Only the Ok job passed a feature byte, so the expected bits come from merging 0x08 alone.
    link::MergeFeatureByte(0x08, expected);
    EXPECT_EQ(presenter->MergedSticky(), expected);

    // The format follows the extension, in either case, with one row per port in row order; an
    // unknown extension such as .txt yields no text.
    const auto json = presenter->ReportText("run.JSON");
    ASSERT_TRUE(json);
    const auto rows = nlohmann::json::parse(*json);
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(rows[0]["port"], "/dev/ttyUSB0");
    EXPECT_EQ(rows[0]["description"], "FT232R");
    EXPECT_EQ(rows[1]["result"], "stopped");
    EXPECT_EQ(rows[2]["result"], "failed");
    EXPECT_EQ(rows[2]["message"], "verify differs");
    const auto csv = presenter->ReportText("run.csv");
    ASSERT_TRUE(csv);
    EXPECT_NE(csv->find("/dev/pts/7"), std::string::npos);
    EXPECT_FALSE(presenter->ReportText("run.txt"));
}

TEST_F(SeveralRadiosTest, ARefreshKeepsTicksAndChecksAndWaitsForTheRunToEnd) {
    presenter->SetTicked(1, true);
    // A row found answering is ticked automatically; one found silent stays unticked.
    presenter->SetAnswer(2, PortAnswer::Answers);  // a radio that answers is ticked
    presenter->SetAnswer(0, PortAnswer::NoAnswer);
    EXPECT_TRUE(presenter->Rows()[2].Ticked);
    EXPECT_FALSE(presenter->Rows()[0].Ticked);
    EXPECT_EQ(presenter->AnswerText(0), Text(msg::SeveralNoAnswer));

    // Rows are matched by port, so ticks and answers follow their port to its new position; a new
    // port starts unticked and unchecked, and a vanished one is dropped.
    EXPECT_TRUE(presenter->SetPorts(
        {{"/dev/pts/7", "simulated radio"}, {"/dev/ttyUSB1", "CP2102"}, {"/dev/ttyACM0", "CDC"}}));
    const auto& rows = presenter->Rows();
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_TRUE(rows[0].Ticked);
    EXPECT_EQ(rows[0].Answer, PortAnswer::Answers);
    EXPECT_TRUE(rows[1].Ticked);
    EXPECT_FALSE(rows[2].Ticked);
    EXPECT_EQ(presenter->AnswerText(2), Text(msg::SeveralNotChecked));

    asker.Answers = {codec::Answer::Ok};
    // Starts with rows 0 and 1 ticked, as the refresh kept them.
    ASSERT_TRUE(presenter->Start(asker, Factory()));
    // While the run goes on, a port refresh is refused and leaves the rows as they were.
    EXPECT_FALSE(presenter->SetPorts({}));
    presenter->SetTicked(2, true);  // no tick changes while the run goes on
    EXPECT_FALSE(presenter->Rows()[2].Ticked);
    EXPECT_EQ(presenter->Rows().size(), 3U);
}

TEST_F(SeveralRadiosTest, ClosingWhileJobsRunStopsThemAllAndClosesOnceTheLastHasEnded) {
    // With nothing running the dialog closes at once; during a run it must first ask the Yes/No
    // question.
    EXPECT_EQ(presenter->Closing(), SeveralRadiosPresenter::CloseStep::Close);
    StartAll();
    EXPECT_EQ(presenter->Closing(), SeveralRadiosPresenter::CloseStep::AskToStop);
    EXPECT_EQ(SeveralRadiosPresenter::CloseQuestion().Buttons, codec::Buttons::YesNo);

    jobs.at("/dev/ttyUSB0")->End(RadioOutcome::Ok);
    // Only jobs still running are stopped; as HandJob ends synchronously, all have ended on
    // return, so the dialog may close and Closing answers Close.
    presenter->StopAllAndClose();
    EXPECT_EQ(jobs.at("/dev/ttyUSB0")->Stops, 0);  // it had ended
    EXPECT_EQ(jobs.at("/dev/ttyUSB1")->Stops, 1);
    EXPECT_EQ(jobs.at("/dev/pts/7")->Stops, 1);
    EXPECT_TRUE(presenter->CloseWhenDone());
    EXPECT_EQ(presenter->Closing(), SeveralRadiosPresenter::CloseStep::Close);
}

TEST_F(SeveralRadiosTest, ANewRunStartsAfreshOnceTheLastHasEnded) {
    StartAll();
    jobs.at("/dev/ttyUSB0")->End(RadioOutcome::Ok, "written", 0x01);
    // StopAll ends the two remaining jobs synchronously, so the run has ended right after it.
    presenter->StopAll();
    EXPECT_TRUE(presenter->Ended());
    // Unticking row 0 leaves rows 1 and 2 for the second run.
    presenter->SetTicked(0, false);
    asker.Answers = {codec::Answer::Ok};
    ASSERT_TRUE(presenter->Start(asker, Factory()));
    // A row outside the new run loses its state text and result from the earlier run.
    EXPECT_EQ(presenter->StateText(0), "");
    EXPECT_FALSE(presenter->Rows()[0].Result);
    EXPECT_EQ(presenter->Summary(), "0 of 2 done");
    EXPECT_EQ(presenter->Results().size(), 2U);
    // The bits the first run merged stay merged.
    jobs.at("/dev/ttyUSB1")->End(RadioOutcome::Ok, "written", 0x08);
    // Sticky bits accumulate over runs: 0x01 from the first and 0x08 from the second.
    link::StickyFeatureBits expected{};
    link::MergeFeatureByte(0x01, expected);
    link::MergeFeatureByte(0x08, expected);
    EXPECT_EQ(presenter->MergedSticky(), expected);
}

}  // namespace
}  // namespace veloran::shell
