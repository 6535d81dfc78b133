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

struct SeveralRadiosDialog::RowWidgets {
    QCheckBox* tick = nullptr;
    QLabel* description = nullptr;
    QLabel* answer = nullptr;
    QPushButton* check = nullptr;
    QProgressBar* progress = nullptr;
    QLabel* state = nullptr;
    QLabel* result = nullptr;
    QPushButton* stop = nullptr;
};

namespace {

/// The columns of the rows, in order.
enum Column { kPort, kDevice, kAnswer, kCheck, kProgress, kState, kResult, kStop, kColumns };

QLabel* HeadingLabel(int id, QWidget* parent) {
    auto* label = new QLabel(Text(id), parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

}  // namespace

SeveralRadiosDialog::SeveralRadiosDialog(SeveralRadiosSetup setup, QWidget* parent)
    : QDialog(parent),
      m_setup(std::move(setup)),
      m_echoOff(m_setup.echoOff),
      m_presenter(std::make_unique<shell::SeveralRadiosPresenter>(
          m_setup.documentName, m_setup.factoryMode, m_setup.sticky, m_setup.password, StdText)) {
    setObjectName("FrmSeveralRadios");
    setWindowTitle(Text(msg::SeveralTitle));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* intro = new QLabel(FilledText(msg::SeveralIntro, Str(m_setup.documentName)), this);
    intro->setObjectName("LabelIntro");
    intro->setWordWrap(true);
    auto* verify =
        new QLabel(Text(m_setup.verify ? msg::SeveralVerifyOn : msg::SeveralVerifyOff), this);
    verify->setObjectName("LabelVerify");
    verify->setWordWrap(true);

    auto* passwordLabel = new QLabel(Text(msg::SeveralPassword), this);
    passwordLabel->setObjectName("LabelPassword");
    m_password = new QLineEdit(Str(m_setup.password), this);
    m_password->setObjectName("TextPassword");
    m_password->setEchoMode(QLineEdit::Password);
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
    const std::vector<platform::SerialDevice> devices =
        m_setup.lister ? m_setup.lister() : platform::ListSerialDevices();
    std::vector<shell::SeveralRadiosPort> ports;
    for (const platform::SerialDevice& device : devices) {
        // The row names the port already: the description is what DeviceText says beside it.
        std::string text = DeviceText(device).toStdString();
        const std::string lead = device.path + " (";
        if (text.rfind(lead, 0) == 0 && text.back() == ')') {
            text = text.substr(lead.size(), text.size() - lead.size() - 1);
        } else if (text == device.path) {
            text.clear();
        }
        ports.push_back({device.path, text});
    }
    const std::vector<shell::SeveralRadiosRow> before = m_presenter->Rows();
    m_presenter->SetChanged({});
    const bool listed = m_presenter->SetPorts(ports);
    m_presenter->SetChanged([this] { ShowState(); });
    if (!listed) {
        return;
    }
    const auto& rows = m_presenter->Rows();
    const bool same = before.size() == rows.size() &&
                      std::equal(before.begin(), before.end(), rows.begin(),
                                 [](const auto& a, const auto& b) { return a.port == b.port; });
    if (!same || m_rows.empty()) {
        BuildRows();
    }
    ShowState();
}

void SeveralRadiosDialog::BuildRows() {
    for (auto& check : m_checks) {
        if (check) {
            check->Stop();
            check->deleteLater();
        }
    }
    m_checks.assign(m_presenter->Rows().size(), QPointer<platform::LinkCheckDriver>());
    for (std::size_t i = 0; i < m_presenter->Rows().size(); ++i) {
        if (m_presenter->Rows()[i].answer == shell::PortAnswer::Checking) {
            m_presenter->SetAnswer(i, shell::PortAnswer::NotChecked);
        }
    }
    m_rows.clear();
    delete m_grid;
    m_grid = new QWidget;
    m_grid->setObjectName("gridPorts");
    m_scroll->setWidget(m_grid);  // in the dialog before the tab order is chained
    m_gridLayout = new QGridLayout(m_grid);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    const int headings[kColumns] = {
        msg::MultiColumnPort,       msg::MultiColumnDevice,  msg::SeveralColumnRadio, 0,
        msg::SeveralColumnProgress, msg::SeveralColumnState, msg::MultiColumnResult,  0};
    for (int column = 0; column < kColumns; ++column) {
        if (headings[column] != 0) {
            m_gridLayout->addWidget(HeadingLabel(headings[column], m_grid), 0, column);
        }
    }
    QWidget* previous = m_password;
    const auto chain = [&previous](QWidget* next) {
        QWidget::setTabOrder(previous, next);
        previous = next;
    };
    for (std::size_t i = 0; i < m_presenter->Rows().size(); ++i) {
        const shell::SeveralRadiosRow& row = m_presenter->Rows()[i];
        const int line = static_cast<int>(i) + 1;
        const QString port = Str(row.port);
        const QString suffix = QString::number(line);
        RowWidgets widgets;
        widgets.tick = new QCheckBox(port, m_grid);
        widgets.tick->setObjectName("CheckPort" + suffix);
        connect(widgets.tick, &QCheckBox::toggled, this,
                [this, i](bool on) { m_presenter->SetTicked(i, on); });
        widgets.description = new QLabel(Str(row.description), m_grid);
        widgets.description->setObjectName("LabelDevice" + suffix);
        widgets.description->setWordWrap(true);
        widgets.description->setMinimumWidth(200);
        widgets.answer = new QLabel(m_grid);
        widgets.answer->setObjectName("LabelAnswer" + suffix);
        widgets.check = new QPushButton(Text(msg::SeveralCheck), m_grid);
        widgets.check->setObjectName("CommandCheck" + suffix);
        SetAccessibleText(*widgets.check, FilledText(msg::SeveralCheckName, port));
        connect(widgets.check, &QPushButton::clicked, this, [this, i] { CheckRow(i); });
        widgets.progress = new QProgressBar(m_grid);
        widgets.progress->setObjectName("barProgress" + suffix);
        widgets.progress->setRange(0, 100);
        widgets.progress->setMinimumWidth(140);
        SetAccessibleText(*widgets.progress, FilledText(msg::SeveralProgressName, port));
        widgets.state = new QLabel(m_grid);
        widgets.state->setObjectName("LabelState" + suffix);
        widgets.result = new QLabel(m_grid);
        widgets.result->setObjectName("LabelResult" + suffix);
        widgets.result->setWordWrap(true);
        widgets.result->setMinimumWidth(280);
        widgets.result->setTextInteractionFlags(Qt::TextSelectableByMouse);
        widgets.stop = new QPushButton(Text(msg::SeveralStop), m_grid);
        widgets.stop->setObjectName("CommandStop" + suffix);
        SetAccessibleText(*widgets.stop, FilledText(msg::SeveralStopName, port));
        connect(widgets.stop, &QPushButton::clicked, this, [this, i] { m_presenter->Stop(i); });

        m_gridLayout->addWidget(widgets.tick, line, kPort);
        m_gridLayout->addWidget(widgets.description, line, kDevice);
        m_gridLayout->addWidget(widgets.answer, line, kAnswer);
        m_gridLayout->addWidget(widgets.check, line, kCheck);
        m_gridLayout->addWidget(widgets.progress, line, kProgress);
        m_gridLayout->addWidget(widgets.state, line, kState);
        m_gridLayout->addWidget(widgets.result, line, kResult);
        m_gridLayout->addWidget(widgets.stop, line, kStop);
        chain(widgets.tick);
        chain(widgets.check);
        chain(widgets.stop);
        m_rows.push_back(widgets);
    }
    m_gridLayout->setColumnStretch(kDevice, 1);
    m_gridLayout->setColumnStretch(kResult, 2);
    m_gridLayout->setRowStretch(static_cast<int>(m_rows.size()) + 1, 1);
    for (QPushButton* button : {m_refresh, m_checkAll, m_start, m_stopAll, m_saveReport, m_close}) {
        chain(button);
    }
}

void SeveralRadiosDialog::ShowState() {
    const auto& rows = m_presenter->Rows();
    const bool running = m_presenter->Running();
    for (std::size_t i = 0; i < rows.size() && i < m_rows.size(); ++i) {
        const RowWidgets& widgets = m_rows[i];
        const shell::SeveralRadiosRow& row = rows[i];
        {
            const QSignalBlocker block(widgets.tick);
            widgets.tick->setChecked(row.ticked);
        }
        widgets.tick->setEnabled(m_presenter->CanTick());
        widgets.answer->setText(Str(m_presenter->AnswerText(i)));
        widgets.check->setEnabled(m_presenter->CanCheck(i));
        widgets.progress->setValue(row.percent);
        widgets.progress->setTextVisible(row.state != shell::PortRunState::Idle);
        widgets.state->setText(Str(m_presenter->StateText(i)));
        widgets.result->setText(Str(m_presenter->ResultText(i)));
        widgets.stop->setEnabled(m_presenter->CanStop(i));
    }
    const bool any = !rows.empty();
    m_scroll->setVisible(any);
    m_noPorts->setVisible(!any);
    m_summary->setText(Str(m_presenter->Summary()));
    m_refresh->setEnabled(!running);
    m_checkAll->setEnabled(!running && any);
    m_start->setEnabled(m_presenter->CanStart() && any);
    m_stopAll->setEnabled(running);
    m_saveReport->setEnabled(m_presenter->Ended());
    m_password->setEnabled(!running);
    if (m_presenter->CloseWhenDone() && !m_closing) {
        m_closing = true;
        // Closed once the event loop is back: the last job's report is still on the stack.
        QTimer::singleShot(0, this, [this] { QDialog::reject(); });
    }
}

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
    m_presenter->SetAnswer(row, shell::PortAnswer::Checking);
    if (!driver->Start(Str(m_presenter->Rows()[row].port))) {
        CheckEnded(row, shell::PortAnswer::NoAnswer);
    }
}

void SeveralRadiosDialog::CheckEnded(std::size_t row, shell::PortAnswer answer) {
    if (platform::LinkCheckDriver* driver = m_checks[row]) {
        driver->Stop();
        driver->deleteLater();
    }
    m_checks[row].clear();
    m_presenter->SetAnswer(row, answer);
}

void SeveralRadiosDialog::CheckAll() {
    for (std::size_t row = 0; row < m_presenter->Rows().size(); ++row) {
        CheckRow(row);
    }
}

void SeveralRadiosDialog::StartRun() {
    if (!m_presenter->CanStart() || m_setup.reporter == nullptr) {
        return;
    }
    // A link check still running would hold the port the job opens.
    for (std::size_t row = 0; row < m_checks.size(); ++row) {
        if (m_checks[row]) {
            CheckEnded(row, shell::PortAnswer::NotChecked);
        }
    }
    m_presenter->Start(*m_setup.reporter, m_setup.jobs);
    ShowState();
}

QString SeveralRadiosDialog::ReportDialogTitle() {
    return Str(shell::ActionName(Text(msg::SeveralSaveReport).toStdString()));
}

bool SeveralRadiosDialog::SaveReport() {
    if (!m_presenter->Ended()) {
        return false;
    }
    std::optional<std::string> file;
    if (m_setup.chooseReport) {
        file = m_setup.chooseReport();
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
        m_setup.reporter->Show(
            codec::Message::Filled(msg::MultiReportFormat, {*file}, codec::Icon::Warning));
        return false;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text->data());
    if (model::ReplaceFileContent(std::filesystem::path(*file), std::span(bytes, text->size()),
                                  model::OldTail::Drop) != model::FileError::None) {
        m_setup.reporter->Show(
            codec::Message::Filled(msg::SeveralReportFailed, {*file}, codec::Icon::Critical));
        return false;
    }
    m_summary->setText(Str(m_presenter->Summary()) + "\n" +
                       FilledText(msg::SeveralReportSaved, Str(*file)));
    return true;
}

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
    if (m_setup.reporter != nullptr &&
        m_setup.reporter->Show(shell::SeveralRadiosPresenter::CloseQuestion()) ==
            codec::Answer::Yes) {
        m_presenter->StopAllAndClose();
    }
}

QCheckBox* SeveralRadiosDialog::RowTick(std::size_t row) const {
    return row < m_rows.size() ? m_rows[row].tick : nullptr;
}
QPushButton* SeveralRadiosDialog::RowCheck(std::size_t row) const {
    return row < m_rows.size() ? m_rows[row].check : nullptr;
}
QPushButton* SeveralRadiosDialog::RowStop(std::size_t row) const {
    return row < m_rows.size() ? m_rows[row].stop : nullptr;
}
QProgressBar* SeveralRadiosDialog::RowProgress(std::size_t row) const {
    return row < m_rows.size() ? m_rows[row].progress : nullptr;
}
QLabel* SeveralRadiosDialog::RowState(std::size_t row) const {
    return row < m_rows.size() ? m_rows[row].state : nullptr;
}
QLabel* SeveralRadiosDialog::RowResult(std::size_t row) const {
    return row < m_rows.size() ? m_rows[row].result : nullptr;
}
QLabel* SeveralRadiosDialog::RowAnswer(std::size_t row) const {
    return row < m_rows.size() ? m_rows[row].answer : nullptr;
}

}  // namespace veloran::ui
