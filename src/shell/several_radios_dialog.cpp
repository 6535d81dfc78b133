/*
 * Keeps the rows and run state behind the Write to Several Radios dialog, and turns them into the
 * columns, summary and close decisions the dialog shows. SetPorts, SetTicked and SetAnswer shape
 * the rows. Start asks its questions through a Reporter, builds a MultiRadioRunner with one job
 * per ticked row and registers itself as the runner's observer, so JobProgress and JobFinished
 * report by job index and m_runRows maps that index back to a row. Every change goes through
 * Changed. The runner is kept after a run ends, so its results, report and sticky bits stay
 * readable until the next Start replaces it.
 */
#include "shell/several_radios_dialog.h"

#include <algorithm>
#include <utility>

#include "codec/message_ids.h"
#include "shell/lang_text.h"

namespace veloran::shell {

SeveralRadiosPresenter::SeveralRadiosPresenter(std::string documentName, bool factoryMode,
                                               link::StickyFeatureBits sticky, std::string password,
                                               MessageTexts texts)
    : m_documentName(std::move(documentName)),
      m_factoryMode(factoryMode),
      m_sticky(sticky),
      m_password(std::move(password)),
      m_texts(std::move(texts)) {}

// Members are destroyed after this body, so the observer is cleared while m_runner still exists.
SeveralRadiosPresenter::~SeveralRadiosPresenter() {
    // The jobs report to this presenter: none may report once it is gone.
    if (m_runner) {
        m_runner->SetObserver(nullptr);
    }
}

// Rebuilds the rows in the new port order. A port whose path matches an old row keeps that row's
// tick, answer and run columns and only takes the new description; unlisted ports are dropped.
// Example: old rows A (ticked) and B, new ports B and C give B unchanged, C fresh and unticked,
// and A gone.
bool SeveralRadiosPresenter::SetPorts(const std::vector<SeveralRadiosPort>& ports) {
    // JobProgress and JobFinished index m_rows through m_runRows, so reordering rows mid-run would
    // send reports to the wrong rows.
    if (Running()) {
        return false;
    }
    std::vector<SeveralRadiosRow> rows;
    rows.reserve(ports.size());
    for (const SeveralRadiosPort& port : ports) {
        const auto old = std::find_if(m_rows.begin(), m_rows.end(),
                                      [&](const auto& row) { return row.Port == port.Path; });
        SeveralRadiosRow row = old != m_rows.end() ? *old : SeveralRadiosRow{};
        row.Port = port.Path;
        row.Description = port.Description;
        rows.push_back(std::move(row));
    }
    m_rows = std::move(rows);
    Changed();
    return true;
}

void SeveralRadiosPresenter::SetTicked(std::size_t row, bool ticked) {
    // Out-of-range rows are ignored, and Changed fires only when the tick actually flips.
    if (row < m_rows.size() && CanTick() && m_rows[row].Ticked != ticked) {
        m_rows[row].Ticked = ticked;
        Changed();
    }
}

void SeveralRadiosPresenter::SetAnswer(std::size_t row, PortAnswer answer) {
    if (row >= m_rows.size()) {
        return;
    }
    m_rows[row].Answer = answer;
    // The answer is stored even during a run; only the automatic tick waits for no run. NoAnswer
    // never unticks a row.
    if (answer == PortAnswer::Answers && CanTick()) {
        m_rows[row].Ticked = true;
    }
    Changed();
}

// A row already Checking is refused, so one port never gets two checks at once.
bool SeveralRadiosPresenter::CanCheck(std::size_t row) const {
    return row < m_rows.size() && !Running() && m_rows[row].Answer != PortAnswer::Checking;
}

bool SeveralRadiosPresenter::Start(codec::Reporter& asker, const SeveralRadiosJobFactory& factory) {
    if (Running()) {
        return false;
    }
    // A run after another starts from the bits the last one left.
    if (const auto merged = MergedSticky()) {
        m_sticky = *merged;
    }
    // The runner is built before any question so its Refusal is known. A refused or cancelled run
    // drops this new runner and leaves the previous runner and rows untouched.
    auto runner =
        std::make_unique<MultiRadioRunner>(RadioJobKind::Write, m_factoryMode, m_sticky, m_texts);
    if (const std::optional<int> refusal = runner->Refusal()) {
        asker.Show(codec::Message::Numbered(*refusal, codec::Icon::Warning));
        return false;
    }
    // Ticked rows are collected in row order, which becomes job order. list joins their ports,
    // e.g. ports p1 and p2 give "p1, p2".
    std::vector<std::size_t> runRows;
    std::string list;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].Ticked) {
            runRows.push_back(i);
            list += (list.empty() ? "" : ", ") + m_rows[i].Port;
        }
    }
    if (runRows.empty()) {
        asker.Show(codec::Message::Numbered(msg::SeveralNoneTicked, codec::Icon::Information));
        return false;
    }
    const codec::Message confirm = codec::Message::Filled(
        msg::MultiConfirmWrite, {m_documentName, std::to_string(runRows.size()), list},
        codec::Icon::Question, codec::Buttons::OkCancel);
    // Any answer but Ok, including a closed message box, cancels with nothing changed.
    if (asker.Show(confirm) != codec::Answer::Ok) {
        return false;
    }

    // From here the run is committed; the old runner is detached before it is replaced.
    if (m_runner) {
        m_runner->SetObserver(nullptr);
    }
    m_closeRequested = false;
    // Every row is reset, ticked or not, so no result of an earlier run survives.
    for (SeveralRadiosRow& row : m_rows) {
        row.State = PortRunState::Idle;
        row.Percent = 0;
        row.Result.reset();
    }
    for (const std::size_t i : runRows) {
        // Job i is added in the order of runRows, so runner index i belongs to runRows[i]; every
        // job gets the password in force now.
        runner->Add(m_rows[i].Port, m_rows[i].Description, factory(m_rows[i].Port, m_password));
        m_rows[i].State = PortRunState::Running;
    }
    m_runRows = std::move(runRows);
    m_runner = std::move(runner);
    // m_runRows and the observer are in place before the runner starts, so a job that reports at
    // once finds its row.
    m_runner->SetObserver(this);
    Changed();
    m_runner->Start();
    return true;
}

bool SeveralRadiosPresenter::CanStop(std::size_t row) const {
    return row < m_rows.size() && m_rows[row].State == PortRunState::Running;
}

void SeveralRadiosPresenter::Stop(std::size_t row) {
    if (!CanStop(row)) {
        return;
    }
    // CanStop ensures the row is Running, which only rows of the run become, so it is found in
    // m_runRows.
    const auto job = std::find(m_runRows.begin(), m_runRows.end(), row);
    // Stopping is set before the runner's Stop, so a JobFinished inside that call overwrites it
    // with Ended rather than the reverse.
    m_rows[row].State = PortRunState::Stopping;
    Changed();
    // The job may end within Stop (JobFinished then sets the row's end).
    m_runner->Stop(static_cast<std::size_t>(job - m_runRows.begin()));
}

// Stop skips rows that are not Running, so rows that are ended or already stopping stay as they
// are.
void SeveralRadiosPresenter::StopAll() {
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        Stop(row);
    }
}

bool SeveralRadiosPresenter::Running() const {
    return m_runner != nullptr && !m_runner->Done();
}

std::string SeveralRadiosPresenter::StateText(std::size_t row) const {
    if (row >= m_rows.size()) {
        return {};
    }
    // Ended leaves the switch; JobFinished sets Result together with Ended.
    switch (m_rows[row].State) {
        case PortRunState::Idle:
            return {};
        case PortRunState::Running:
            return m_texts(msg::SeveralWriting);
        case PortRunState::Stopping:
            return m_texts(msg::SeveralStopping);
        case PortRunState::Ended:
            break;
    }
    return m_texts(OutcomeMessageId(m_rows[row].Result->Outcome));
}

std::string SeveralRadiosPresenter::AnswerText(std::size_t row) const {
    if (row >= m_rows.size()) {
        return {};
    }
    // NotChecked leaves the switch and shares the final return.
    switch (m_rows[row].Answer) {
        case PortAnswer::NotChecked:
            break;
        case PortAnswer::Checking:
            return m_texts(msg::SeveralChecking);
        case PortAnswer::Answers:
            return m_texts(msg::SeveralAnswers);
        case PortAnswer::NoAnswer:
            return m_texts(msg::SeveralNoAnswer);
    }
    return m_texts(msg::SeveralNotChecked);
}

std::string SeveralRadiosPresenter::ResultText(std::size_t row) const {
    if (row >= m_rows.size() || !m_rows[row].Result) {
        return {};
    }
    return m_rows[row].Result->Message;
}

std::string SeveralRadiosPresenter::Summary() const {
    if (!m_runner) {
        return {};
    }
    // total counts the runner's results, one per job. Example: 5 results with 2 failed ports give
    // 3 of 5 once the run has ended.
    const std::vector<MultiRadioResult> results = Results();
    const std::string total = std::to_string(results.size());
    if (Running()) {
        // While running, done counts run rows already Ended.
        const auto done = std::count_if(m_runRows.begin(), m_runRows.end(), [this](auto row) {
            return m_rows[row].State == PortRunState::Ended;
        });
        return FillArgs(m_texts(msg::SeveralRunningSummary), {std::to_string(done), total});
    }
    const std::size_t ok = results.size() - FailedPorts(results).size();
    return FillArgs(m_texts(msg::MultiSummary), {std::to_string(ok), total});
}

std::vector<MultiRadioResult> SeveralRadiosPresenter::Results() const {
    return m_runner ? m_runner->Results() : std::vector<MultiRadioResult>{};
}

std::optional<std::string> SeveralRadiosPresenter::ReportText(const std::string& file) const {
    const std::optional<ReportFormat> format = ReportFormatOf(file);
    if (!format) {
        return std::nullopt;
    }
    return *format == ReportFormat::Json ? ReportJson(Results()) : ReportCsv(Results());
}

// Nothing before the first Start. Start also folds these bits into m_sticky before building its
// next runner.
std::optional<link::StickyFeatureBits> SeveralRadiosPresenter::MergedSticky() const {
    if (!m_runner) {
        return std::nullopt;
    }
    return m_runner->Sticky();
}

SeveralRadiosPresenter::CloseStep SeveralRadiosPresenter::Closing() const {
    if (!Running()) {
        return CloseStep::Close;
    }
    // m_closeRequested tells a second close attempt while stopping apart from a first one.
    return m_closeRequested ? CloseStep::WaitToClose : CloseStep::AskToStop;
}

codec::Message SeveralRadiosPresenter::CloseQuestion() {
    return codec::Message::Numbered(msg::SeveralStopQuestion, codec::Icon::Question,
                                    codec::Buttons::YesNo);
}

void SeveralRadiosPresenter::StopAllAndClose() {
    // The flag is set before StopAll, so if the last job ends inside a Stop, CloseWhenDone is
    // already true.
    m_closeRequested = true;
    StopAll();
    Changed();
}

void SeveralRadiosPresenter::JobProgress(std::size_t index, int percent) {
    SeveralRadiosRow& row = m_rows[m_runRows[index]];
    // index is the job index, not the row. Example: 120 becomes 100 and -5 becomes 0.
    row.Percent = std::clamp(percent, 0, 100);
    Changed();
}

void SeveralRadiosPresenter::JobFinished(std::size_t index, const MultiRadioResult& result) {
    SeveralRadiosRow& row = m_rows[m_runRows[index]];
    row.State = PortRunState::Ended;
    row.Result = result;
    // A failed or stopped job keeps the last percent it reported.
    if (result.Outcome == RadioOutcome::Ok) {
        row.Percent = 100;
    }
    Changed();
}

// Without a callback set by SetChanged, changes are not announced.
void SeveralRadiosPresenter::Changed() const {
    if (m_changed) {
        m_changed();
    }
}

}  // namespace veloran::shell
