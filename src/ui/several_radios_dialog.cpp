/*
 * Gives the write-to-several-radios run its window, on top of a shell::SeveralRadiosPresenter that
 * holds the rules and every row's state; the dialog turns the presenter's rows into widgets and
 * forwards clicks to it. RefreshPorts lists the serial ports, hands them to the presenter and
 * rebuilds the grid only when the list of ports changed. ShowState is installed as the presenter's
 * change callback and repaints every row and button from it. Link checks run one LinkCheckDriver
 * per row, kept in m_checks by row index so that late signals from a replaced driver are ignored.
 * Escape and Close go through reject, which follows the presenter's closing step.
 */
#include "ui/several_radios_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <span>

#include "codec/message_ids.h"
#include "model/file_io.h"
#include "platform/link_check_driver.h"
#include "shell/undo_history.h"
#include "ui/accessible_names.h"
#include "ui/ui_text.h"

namespace veloran::ui {

// The widgets of one grid row, indexed like the presenter's rows. All are children of m_grid, so
// deleting the grid frees them, and m_rows must be cleared along with it.
struct SeveralRadiosDialog::RowWidgets {
    QCheckBox* Tick = nullptr;
    QLabel* Description = nullptr;
    QLabel* Answer = nullptr;
    QPushButton* Check = nullptr;
    QProgressBar* Progress = nullptr;
    QLabel* State = nullptr;
    QLabel* Result = nullptr;
    QPushButton* Stop = nullptr;
};

namespace {

/// The columns of the rows, in order.
enum Column { kPort, kDevice, kAnswer, kCheck, kProgress, kState, kResult, kStop, kColumns };

// Makes the bold column headings from a copy of the label's own font. The parent is the grid
// widget, so the headings go away with the grid.
QLabel* HeadingLabel(int id, QWidget* parent) {
    auto* label = new QLabel(Text(id), parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

}  // namespace

// The presenter is built from m_setup rather than setup, because setup has already been moved
// from. m_setup is declared before m_presenter, so it is filled by then. The presenter starts with
// the session password, which the password box then edits.
SeveralRadiosDialog::SeveralRadiosDialog(SeveralRadiosSetup setup, QWidget* parent)
    : QDialog(parent),
      m_setup(std::move(setup)),
      m_echoOff(m_setup.EchoOff),
      m_presenter(std::make_unique<shell::SeveralRadiosPresenter>(
          m_setup.DocumentName, m_setup.FactoryMode, m_setup.Sticky, m_setup.Password, StdText)) {
    setObjectName("FrmSeveralRadios");
    setWindowTitle(Text(msg::SeveralTitle));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* intro = new QLabel(FilledText(msg::SeveralIntro, Str(m_setup.DocumentName)), this);
    intro->setObjectName("LabelIntro");
    intro->setWordWrap(true);
    auto* verify =
        new QLabel(Text(m_setup.Verify ? msg::SeveralVerifyOn : msg::SeveralVerifyOff), this);
    verify->setObjectName("LabelVerify");
    verify->setWordWrap(true);

    auto* passwordLabel = new QLabel(Text(msg::SeveralPassword), this);
    passwordLabel->setObjectName("LabelPassword");
    m_password = new QLineEdit(Str(m_setup.Password), this);
    m_password->setObjectName("TextPassword");
    m_password->setEchoMode(QLineEdit::Password);
    // The starting text is set before textChanged is connected, so it does not reach the presenter
    // again; the presenter already has it from its constructor.
    m_password->setMaxLength(6);
    passwordLabel->setBuddy(m_password);
    connect(m_password, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_presenter->SetPassword(text.toStdString()); });
    auto* passwordRow = new QHBoxLayout;
    passwordRow->addWidget(passwordLabel);
    passwordRow->addWidget(m_password);
    passwordRow->addStretch(1);

    m_frame = new QGroupBox(Text(msg::SeveralPorts), this);
    m_frame->setObjectName("FramePorts");
    m_scroll = new QScrollArea(m_frame);
    m_scroll->setObjectName("ListPorts");
    m_scroll->setAccessibleName(Text(msg::SeveralPortList));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The keys go from row to row; the list follows the focus.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // Keeps a row in view when Tab moves the focus into it, because the scroll area itself takes
    // no focus. m_grid is checked for null because focus can change before the first grid is
    // built. With this as the context object, the connection ends when the dialog is destroyed.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now != nullptr && m_grid != nullptr && m_grid->isAncestorOf(now)) {
            m_scroll->ensureWidgetVisible(now);
        }
    });
    m_noPorts = new QLabel(Text(msg::SeveralNoPorts), m_frame);
    m_noPorts->setObjectName("LabelNoPorts");
    m_noPorts->setWordWrap(true);
    auto* frameLayout = new QVBoxLayout(m_frame);
    frameLayout->addWidget(m_scroll, 1);
    frameLayout->addWidget(m_noPorts);

    m_summary = new QLabel(this);
    m_summary->setObjectName("LabelSummary");
    m_summary->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    // Buttons are added to the row in the order they are made, so the row reads Refresh, Check
    // All, a stretch, then Start, Stop All, Save Report and Close.
    const auto button = [this, buttons](int id, const char* name) {
        auto* made = new QPushButton(Text(id), this);
        made->setObjectName(name);
        buttons->addWidget(made);
        return made;
    };
    m_refresh = button(msg::SeveralRefresh, "CommandRefresh");
    m_checkAll = button(msg::SeveralCheckAll, "CommandCheckAll");
    buttons->addStretch(1);
    m_start = button(msg::SeveralStart, "CommandStart");
    m_start->setDefault(true);
    m_stopAll = button(msg::SeveralStopAll, "CommandStopAll");
    m_saveReport = button(msg::SeveralSaveReport, "CommandSaveReport");
    m_close = button(msg::BackupsClose, "CommandClose");
    connect(m_refresh, &QPushButton::clicked, this, &SeveralRadiosDialog::RefreshPorts);
    connect(m_checkAll, &QPushButton::clicked, this, &SeveralRadiosDialog::CheckAll);
    connect(m_start, &QPushButton::clicked, this, &SeveralRadiosDialog::StartRun);
    // Stop All goes straight to the presenter; the repaint comes through the presenter's change
    // callback.
    connect(m_stopAll, &QPushButton::clicked, this, [this] { m_presenter->StopAll(); });
    connect(m_saveReport, &QPushButton::clicked, this, [this] { SaveReport(); });
    connect(m_close, &QPushButton::clicked, this, &SeveralRadiosDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(verify);
    layout->addLayout(passwordRow);
    layout->addWidget(m_frame, 1);
    layout->addWidget(m_summary);
    layout->addLayout(buttons);

    // From here on every change in the presenter repaints the dialog; RefreshPorts then builds the
    // grid for the first time.
    m_presenter->SetChanged([this] { ShowState(); });
    RefreshPorts();
    NameBuddies(*this);
    resize(1260, 520);
}

SeveralRadiosDialog::~SeveralRadiosDialog() {
    // The jobs report through the presenter to these widgets: stop reporting first.
    m_presenter->SetChanged({});
}

std::string SeveralRadiosDialog::Password() const {
    return m_password->text().toStdString();
}

void SeveralRadiosDialog::RefreshPorts() {
    // Uses the setup's lister when one is given, otherwise the system's list of serial devices.
    const std::vector<platform::SerialDevice> devices =
        m_setup.Lister ? m_setup.Lister() : platform::ListSerialDevices();
    std::vector<shell::SeveralRadiosPort> ports;
    for (const platform::SerialDevice& device : devices) {
        // The row names the port already: the description is what DeviceText says beside it.
        std::string text = DeviceText(device).toStdString();
        const std::string lead = device.Path + " (";
        // For path "/dev/ttyUSB0", a text such as "/dev/ttyUSB0 (USB serial)" has a 14-character
        // lead; substr(14, 25 - 14 - 1) leaves "USB serial". A text equal to the path leaves an
        // empty description, and any other text is kept whole.
        if (text.rfind(lead, 0) == 0 && text.back() == ')') {
            text = text.substr(lead.size(), text.size() - lead.size() - 1);
        } else if (text == device.Path) {
            text.clear();
        }
        ports.push_back({device.Path, text});
    }
    // The old rows are copied first so their ports can be compared after SetPorts.
    const std::vector<shell::SeveralRadiosRow> before = m_presenter->Rows();
    // The callback is taken off during SetPorts, so ShowState does not paint the old widgets
    // against a row list that is half changed; the callback is put back before any repaint.
    m_presenter->SetChanged({});
    const bool listed = m_presenter->SetPorts(ports);
    m_presenter->SetChanged([this] { ShowState(); });
    // When SetPorts returns false, neither the grid nor the state is redrawn.
    if (!listed) {
        return;
    }
    const auto& rows = m_presenter->Rows();
    const bool same = before.size() == rows.size() &&
                      std::equal(before.begin(), before.end(), rows.begin(),
                                 [](const auto& a, const auto& b) { return a.Port == b.Port; });
    // The grid is rebuilt only when the ports differ in number or order, or when no row widgets
    // exist yet. Otherwise the existing widgets, with their focus, are just repainted.
    if (!same || m_rows.empty()) {
        BuildRows();
    }
    ShowState();
}

// Link checks still running belong to the old row indexes, so they are stopped and deleted later,
// and m_checks is reset to one empty slot per new row. Rows the presenter still shows as Checking
// go back to NotChecked, since no driver will report for them any more.
void SeveralRadiosDialog::BuildRows() {
    for (auto& check : m_checks) {
        if (check) {
            check->Stop();
            check->deleteLater();
        }
    }
    m_checks.assign(m_presenter->Rows().size(), QPointer<platform::LinkCheckDriver>());
    for (std::size_t i = 0; i < m_presenter->Rows().size(); ++i) {
        if (m_presenter->Rows()[i].Answer == shell::PortAnswer::Checking) {
            m_presenter->SetAnswer(i, shell::PortAnswer::NotChecked);
        }
    }
    m_rows.clear();
    // Deleting the old grid takes every old row widget and heading with it. The new grid is owned
    // by the scroll area once setWidget runs.
    delete m_grid;
    m_grid = new QWidget;
    m_grid->setObjectName("gridPorts");
    m_scroll->setWidget(m_grid);  // in the dialog before the tab order is chained
    m_gridLayout = new QGridLayout(m_grid);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    // Zero marks the columns that have no heading, Check and Stop. Headings take grid row 0, so
    // presenter row i goes on grid row i + 1.
    const int headings[kColumns] = {
        msg::MultiColumnPort,       msg::MultiColumnDevice,  msg::SeveralColumnRadio, 0,
        msg::SeveralColumnProgress, msg::SeveralColumnState, msg::MultiColumnResult,  0};
    for (int column = 0; column < kColumns; ++column) {
        if (headings[column] != 0) {
            m_gridLayout->addWidget(HeadingLabel(headings[column], m_grid), 0, column);
        }
    }
    // Tab runs from the password box through each row's tick, Check and Stop, then through the
    // bottom buttons.
    QWidget* previous = m_password;
    const auto chain = [&previous](QWidget* next) {
        QWidget::setTabOrder(previous, next);
        previous = next;
    };
    for (std::size_t i = 0; i < m_presenter->Rows().size(); ++i) {
        const shell::SeveralRadiosRow& row = m_presenter->Rows()[i];
        const int line = static_cast<int>(i) + 1;
        const QString port = Str(row.Port);
        const QString suffix = QString::number(line);
        RowWidgets widgets;
        widgets.Tick = new QCheckBox(port, m_grid);
        widgets.Tick->setObjectName("CheckPort" + suffix);
        connect(widgets.Tick, &QCheckBox::toggled, this,
                [this, i](bool on) { m_presenter->SetTicked(i, on); });
        widgets.Description = new QLabel(Str(row.Description), m_grid);
        widgets.Description->setObjectName("LabelDevice" + suffix);
        widgets.Description->setWordWrap(true);
        widgets.Description->setMinimumWidth(200);
        widgets.Answer = new QLabel(m_grid);
        widgets.Answer->setObjectName("LabelAnswer" + suffix);
        widgets.Check = new QPushButton(Text(msg::SeveralCheck), m_grid);
        widgets.Check->setObjectName("CommandCheck" + suffix);
        SetAccessibleText(*widgets.Check, FilledText(msg::SeveralCheckName, port));
        connect(widgets.Check, &QPushButton::clicked, this, [this, i] { CheckRow(i); });
        widgets.Progress = new QProgressBar(m_grid);
        widgets.Progress->setObjectName("barProgress" + suffix);
        widgets.Progress->setRange(0, 100);
        widgets.Progress->setMinimumWidth(140);
        SetAccessibleText(*widgets.Progress, FilledText(msg::SeveralProgressName, port));
        widgets.State = new QLabel(m_grid);
        widgets.State->setObjectName("LabelState" + suffix);
        widgets.Result = new QLabel(m_grid);
        widgets.Result->setObjectName("LabelResult" + suffix);
        widgets.Result->setWordWrap(true);
        widgets.Result->setMinimumWidth(280);
        widgets.Result->setTextInteractionFlags(Qt::TextSelectableByMouse);
        widgets.Stop = new QPushButton(Text(msg::SeveralStop), m_grid);
        widgets.Stop->setObjectName("CommandStop" + suffix);
        SetAccessibleText(*widgets.Stop, FilledText(msg::SeveralStopName, port));
        connect(widgets.Stop, &QPushButton::clicked, this, [this, i] { m_presenter->Stop(i); });

        m_gridLayout->addWidget(widgets.Tick, line, kPort);
        m_gridLayout->addWidget(widgets.Description, line, kDevice);
        m_gridLayout->addWidget(widgets.Answer, line, kAnswer);
        m_gridLayout->addWidget(widgets.Check, line, kCheck);
        m_gridLayout->addWidget(widgets.Progress, line, kProgress);
        m_gridLayout->addWidget(widgets.State, line, kState);
        m_gridLayout->addWidget(widgets.Result, line, kResult);
        m_gridLayout->addWidget(widgets.Stop, line, kStop);
        chain(widgets.Tick);
        chain(widgets.Check);
        chain(widgets.Stop);
        m_rows.push_back(widgets);
    }
    m_gridLayout->setColumnStretch(kDevice, 1);
    m_gridLayout->setColumnStretch(kResult, 2);
    // An empty stretching row under the last port keeps the rows at the top when there are only a
    // few ports.
    m_gridLayout->setRowStretch(static_cast<int>(m_rows.size()) + 1, 1);
    for (QPushButton* button : {m_refresh, m_checkAll, m_start, m_stopAll, m_saveReport, m_close}) {
        chain(button);
    }
}

// Repaints everything from the presenter. The loop stops at the shorter of the two lists, because
// presenter changes made during BuildRows call it while the rows and the widgets differ in count.
void SeveralRadiosDialog::ShowState() {
    const auto& rows = m_presenter->Rows();
    const bool running = m_presenter->Running();
    for (std::size_t i = 0; i < rows.size() && i < m_rows.size(); ++i) {
        const RowWidgets& widgets = m_rows[i];
        const shell::SeveralRadiosRow& row = rows[i];
        {
            // The blocker stops setChecked from firing toggled, which would call SetTicked and so
            // trigger this repaint again.
            const QSignalBlocker block(widgets.Tick);
            widgets.Tick->setChecked(row.Ticked);
        }
        widgets.Tick->setEnabled(m_presenter->CanTick());
        widgets.Answer->setText(Str(m_presenter->AnswerText(i)));
        widgets.Check->setEnabled(m_presenter->CanCheck(i));
        widgets.Progress->setValue(row.Percent);
        // The percentage is shown only once a row is no longer idle.
        widgets.Progress->setTextVisible(row.State != shell::PortRunState::Idle);
        widgets.State->setText(Str(m_presenter->StateText(i)));
        widgets.Result->setText(Str(m_presenter->ResultText(i)));
        widgets.Stop->setEnabled(m_presenter->CanStop(i));
    }
    const bool any = !rows.empty();
    // With no ports, the no-ports label takes the place of the scroll area.
    m_scroll->setVisible(any);
    m_noPorts->setVisible(!any);
    m_summary->setText(Str(m_presenter->Summary()));
    m_refresh->setEnabled(!running);
    m_checkAll->setEnabled(!running && any);
    m_start->setEnabled(m_presenter->CanStart() && any);
    m_stopAll->setEnabled(running);
    m_saveReport->setEnabled(m_presenter->Ended());
    m_password->setEnabled(!running);
    // m_closing queues the deferred close only once, although ShowState keeps running on every
    // later change.
    if (m_presenter->CloseWhenDone() && !m_closing) {
        m_closing = true;
        // Closed once the event loop is back: the last job's report is still on the stack.
        QTimer::singleShot(0, this, [this] { QDialog::reject(); });
    }
}

// Each check gets a new driver stored in m_checks[row]. The end lambda compares that slot with its
// own driver, so signals from a driver that has been replaced, ended or deleted (the QPointer then
// reads null) are ignored. Failed and PortLost both count as NoAnswer.
void SeveralRadiosDialog::CheckRow(std::size_t row) {
    if (!m_presenter->CanCheck(row) || row >= m_checks.size()) {
        return;
    }
    auto* driver = new platform::LinkCheckDriver(m_echoOff, this);
    m_checks[row] = driver;
    const auto end = [this, row, driver](shell::PortAnswer answer) {
        if (m_checks[row] == driver) {
            CheckEnded(row, answer);
        }
    };
    connect(driver, &platform::LinkCheckDriver::Answered, this,
            [end] { end(shell::PortAnswer::Answers); });
    connect(driver, &platform::LinkCheckDriver::Failed, this,
            [end] { end(shell::PortAnswer::NoAnswer); });
    connect(driver, &platform::LinkCheckDriver::PortLost, this,
            [end] { end(shell::PortAnswer::NoAnswer); });
    // The row is marked Checking before Start, so a Start that fails at once still moves it on to
    // NoAnswer through CheckEnded.
    m_presenter->SetAnswer(row, shell::PortAnswer::Checking);
    if (!driver->Start(Str(m_presenter->Rows()[row].Port))) {
        CheckEnded(row, shell::PortAnswer::NoAnswer);
    }
}

// Stops the row's driver if it still exists and deletes it later, because this usually runs inside
// one of that driver's own signals. Clearing the slot makes any later signal from it fail the
// comparison in CheckRow. The answer is then recorded, which repaints through the presenter's
// callback.
void SeveralRadiosDialog::CheckEnded(std::size_t row, shell::PortAnswer answer) {
    if (platform::LinkCheckDriver* driver = m_checks[row]) {
        driver->Stop();
        driver->deleteLater();
    }
    m_checks[row].clear();
    m_presenter->SetAnswer(row, answer);
}

// CheckRow skips rows the presenter refuses to check, so those rows are left as they are.
void SeveralRadiosDialog::CheckAll() {
    for (std::size_t row = 0; row < m_presenter->Rows().size(); ++row) {
        CheckRow(row);
    }
}

void SeveralRadiosDialog::StartRun() {
    // Nothing starts without a reporter, because Start takes it by reference.
    if (!m_presenter->CanStart() || m_setup.Reporter == nullptr) {
        return;
    }
    // A link check still running would hold the port the job opens.
    for (std::size_t row = 0; row < m_checks.size(); ++row) {
        if (m_checks[row]) {
            // An interrupted check gave no answer, so its row goes back to NotChecked.
            CheckEnded(row, shell::PortAnswer::NotChecked);
        }
    }
    m_presenter->Start(*m_setup.Reporter, m_setup.Jobs);
    ShowState();
}

QString SeveralRadiosDialog::ReportDialogTitle() {
    return Str(shell::ActionName(Text(msg::SeveralSaveReport).toStdString()));
}

// Works only once the run has ended. The file comes from the setup's chooser, or otherwise from a
// save dialog that starts at report.csv; a cancel or an empty name writes nothing. When the
// presenter gives no text for that file name, a warning is shown; when the write fails, an error
// is shown.
bool SeveralRadiosDialog::SaveReport() {
    if (!m_presenter->Ended()) {
        return false;
    }
    std::optional<std::string> file;
    if (m_setup.ChooseReport) {
        file = m_setup.ChooseReport();
    } else {
        const QString chosen = QFileDialog::getSaveFileName(this, ReportDialogTitle(), "report.csv",
                                                            Text(msg::SeveralReportFilter));
        if (!chosen.isEmpty()) {
            file = chosen.toStdString();
        }
    }
    if (!file || file->empty()) {
        return false;
    }
    const std::optional<std::string> text = m_presenter->ReportText(*file);
    if (!text) {
        m_setup.Reporter->Show(
            codec::Message::Filled(msg::MultiReportFormat, {*file}, codec::Icon::Warning));
        return false;
    }
    // The report text is handed over unchanged, as bytes, to replace the file's content.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text->data());
    if (model::ReplaceFileContent(std::filesystem::path(*file), std::span(bytes, text->size()),
                                  model::OldTail::Drop) != model::FileError::None) {
        m_setup.Reporter->Show(
            codec::Message::Filled(msg::SeveralReportFailed, {*file}, codec::Icon::Critical));
        return false;
    }
    // The saved file's name is shown under the summary until the next ShowState sets the summary
    // again.
    m_summary->setText(Str(m_presenter->Summary()) + "\n" +
                       FilledText(msg::SeveralReportSaved, Str(*file)));
    return true;
}

// Close happens at once, and WaitToClose ignores the request while stopping jobs finish. AskToStop
// asks first and, on Yes, stops every job; CloseWhenDone in ShowState then closes the dialog once
// the last job has ended.
void SeveralRadiosDialog::reject() {
    switch (m_presenter->Closing()) {
        case shell::SeveralRadiosPresenter::CloseStep::Close:
            QDialog::reject();
            return;
        case shell::SeveralRadiosPresenter::CloseStep::WaitToClose:
            return;
        case shell::SeveralRadiosPresenter::CloseStep::AskToStop:
            break;
    }
    if (m_setup.Reporter != nullptr &&
        m_setup.Reporter->Show(shell::SeveralRadiosPresenter::CloseQuestion()) ==
            codec::Answer::Yes) {
        m_presenter->StopAllAndClose();
    }
}

// Each row accessor returns null for an index past the last row, for example before any grid has
// been built.
QCheckBox* SeveralRadiosDialog::RowTick(std::size_t row) const {
    return row < m_rows.size() ? m_rows[row].Tick : nullptr;
}
QPushButton* SeveralRadiosDialog::RowCheck(std::size_t row) const {
    return row < m_rows.size() ? m_rows[row].Check : nullptr;
}
QPushButton* SeveralRadiosDialog::RowStop(std::size_t row) const {
    return row < m_rows.size() ? m_rows[row].Stop : nullptr;
}
QProgressBar* SeveralRadiosDialog::RowProgress(std::size_t row) const {
    return row < m_rows.size() ? m_rows[row].Progress : nullptr;
}
QLabel* SeveralRadiosDialog::RowState(std::size_t row) const {
    return row < m_rows.size() ? m_rows[row].State : nullptr;
}
QLabel* SeveralRadiosDialog::RowResult(std::size_t row) const {
    return row < m_rows.size() ? m_rows[row].Result : nullptr;
}
QLabel* SeveralRadiosDialog::RowAnswer(std::size_t row) const {
    return row < m_rows.size() ? m_rows[row].Answer : nullptr;
}

}  // namespace veloran::ui
