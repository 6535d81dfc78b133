#pragma once
/// The rules of the window's Program › Write to Several Radios… dialog: the open document written
/// to every ticked port at once (shell/multi_radio.h runs the jobs).
///
/// The dialog lists the serial ports present, one row each: the port, what the system says it is,
/// a tick, whether a radio answers there (a link check, run on request), and once a run has
/// started its progress, its state and its result. Nothing is ticked when the dialog opens; a
/// check that finds a radio ticks its port, so that "Check All" followed by "Start" writes every
/// radio that answers. A refresh of the list keeps the tick and the check of every port still
/// present.
///
/// Start settles every question before any radio is touched, in this order: factory test mode
/// refuses the run (message 28132: the test data belong to one radio); a run without a ticked
/// port is refused (28165); then the one confirmation for all radios (28140, naming the document,
/// the number of radios and their ports). The password is given once for all in the dialog (it
/// opens with the password of the session, the one the single write would offer) and every job
/// answers the radio's password question with it; a radio whose password differs fails on its own.
///
/// Each row of the run can be stopped on its own; the others go on. When every job has ended the
/// summary names how many radios succeeded (28143), the report can be saved (CSV or JSON by the
/// file's extension) and another run may be started (new radios on the same cables). The feature
/// bits the radios reported are merged into the sticky bits as a single read's would be; the
/// caller takes them back into the session (MergedSticky).
///
/// Closing: while no job runs, the dialog closes at once. While jobs run, closing asks first
/// (28176); on Yes every job is stopped (each radio is sent the leave frame) and the dialog closes
/// itself once the last job has ended, so that no radio is left in the middle of a transfer behind
/// a closed window. On No the run goes on.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "codec/report.h"
#include "link/transfer.h"
#include "shell/multi_radio.h"

namespace veloran::shell {

/// Whether a radio answers on a port, as far as the link check has told.
enum class PortAnswer { NotChecked, Checking, Answers, NoAnswer };

/// Where a row stands in the run.
enum class PortRunState {
    Idle,      ///< not part of a run (yet)
    Running,   ///< its job runs
    Stopping,  ///< its job was asked to stop and has not ended yet
    Ended,     ///< its job has ended; see the row's result
};

/// One row of the dialog.
struct SeveralRadiosRow {
    std::string Port;
    std::string Description;
    bool Ticked = false;
    PortAnswer Answer = PortAnswer::NotChecked;
    PortRunState State = PortRunState::Idle;
    int Percent = 0;
    std::optional<MultiRadioResult> Result;  ///< once its job has ended
};

/// A port the dialog lists: its device path and what the system says it is.
struct SeveralRadiosPort {
    std::string Path;
    std::string Description;
};

/// Makes one port's write job. password: the password given for every radio (may be empty).
using SeveralRadiosJobFactory = std::function<std::unique_ptr<MultiRadioJob>(
    const std::string& port, const std::string& password)>;

class SeveralRadiosPresenter final : private MultiRadioObserver {
  public:
    /// documentName: the open document as the confirmation names it. factoryMode: the run's
    /// factory test mode. sticky: the session's sticky feature bits. password: the session's
    /// password, which the dialog opens with. texts: the messages in the language in force.
    SeveralRadiosPresenter(std::string documentName, bool factoryMode,
                           link::StickyFeatureBits sticky, std::string password,
                           MessageTexts texts);
    ~SeveralRadiosPresenter() override;
    SeveralRadiosPresenter(const SeveralRadiosPresenter&) = delete;
    SeveralRadiosPresenter& operator=(const SeveralRadiosPresenter&) = delete;

    /// Called after every change of a row or of the run (the dialog redraws).
    void SetChanged(std::function<void()> changed) { m_changed = std::move(changed); }

    /// Lists the ports present. Keeps the tick and the check of every port still listed; while
    /// a run goes on the list stays as it is (false then).
    bool SetPorts(const std::vector<SeveralRadiosPort>& ports);
    const std::vector<SeveralRadiosRow>& Rows() const { return m_rows; }

    /// Ticks or unticks a row (not while a run goes on).
    void SetTicked(std::size_t row, bool ticked);
    /// Whether the tick of a row can be changed now.
    bool CanTick() const { return !Running(); }
    /// What the link check of a row says; a radio that answers ticks its row (when no run goes
    /// on).
    void SetAnswer(std::size_t row, PortAnswer answer);
    /// Whether a link check may run on a row now (not while a run goes on, nor twice at once).
    bool CanCheck(std::size_t row) const;

    const std::string& Password() const { return m_password; }
    void SetPassword(std::string password) { m_password = std::move(password); }

    /// Whether Start is offered: no run goes on (what is ticked is checked by Start, which says
    /// why it refuses).
    bool CanStart() const { return !Running(); }
    /// Settles the questions (see the top of this file) through asker and starts a job for every
    /// ticked row, made by factory. False, with nothing touched, when the run is refused or the
    /// confirmation is not given.
    bool Start(codec::Reporter& asker, const SeveralRadiosJobFactory& factory);

    /// Whether a row's Stop is offered: its job runs and was not asked to stop yet.
    bool CanStop(std::size_t row) const;
    void Stop(std::size_t row);
    void StopAll();

    /// True from Start until every job of the run has ended.
    bool Running() const;
    /// True once a run has ended (its report can be saved).
    bool Ended() const { return m_runner != nullptr && !Running(); }

    /// The state column of a row: its outcome once ended (28126..28130), "Writing" with its
    /// job running, "Stopping..." once asked to stop; empty when it is not part of a run.
    std::string StateText(std::size_t row) const;
    /// The answer column: not checked, checking, a radio answers, no radio answers.
    std::string AnswerText(std::size_t row) const;
    /// The result column: the message of its job's result (empty before it ends).
    std::string ResultText(std::size_t row) const;
    /// The line under the rows: while a run goes on how many radios are done (28177), after it
    /// how many succeeded (28143); empty before the first run.
    std::string Summary() const;

    /// The results of the last run, one per radio, in the order of the rows.
    std::vector<MultiRadioResult> Results() const;
    /// The report of the last run in the format of the file's extension; nothing when the
    /// extension is neither .csv nor .json.
    std::optional<std::string> ReportText(const std::string& file) const;
    /// The sticky feature bits with every radio's reported identity merged in; nothing before a
    /// run has started.
    std::optional<link::StickyFeatureBits> MergedSticky() const;

    /// What closing the dialog does now.
    enum class CloseStep {
        Close,       ///< close now
        AskToStop,   ///< jobs run: ask (CloseQuestion), then StopAllAndClose on Yes
        WaitToClose  ///< stopping for a close already: the dialog closes once the jobs end
    };
    CloseStep Closing() const;
    static codec::Message CloseQuestion();
    /// Stops every job; the dialog closes once the last has ended (CloseWhenDone).
    void StopAllAndClose();
    /// True when a close was asked for while jobs ran and every job has now ended.
    bool CloseWhenDone() const { return m_closeRequested && !Running(); }

  private:
    void JobProgress(std::size_t index, int percent) override;
    void JobFinished(std::size_t index, const MultiRadioResult& result) override;
    void Changed() const;

    std::string m_documentName;
    bool m_factoryMode;
    link::StickyFeatureBits m_sticky;
    std::string m_password;
    MessageTexts m_texts;
    std::function<void()> m_changed;
    std::vector<SeveralRadiosRow> m_rows;
    std::unique_ptr<MultiRadioRunner> m_runner;
    std::vector<std::size_t> m_runRows;  ///< the row of each job of the run, in job order
    bool m_closeRequested = false;
};

}  // namespace veloran::shell
