#pragma once
/// Program › Write to Several Radios…: the open document written to every ticked port at once.
/// The rules (what Start asks, what each Stop does, the summary, the report, closing while jobs
/// run) are the presenter's (shell/several_radios_dialog.h); this is its window.
///
/// Caption 28146. Under the line naming the document (28147) and whether each radio is read back
/// (28173 / 28174, Settings › Verify after Write) stands the password for every radio (28172).
/// The frame "Ports" (28148) holds one row per serial port present: a check box captioned with
/// the port, what the system says it is, whether a radio answers there, "Check" (a link check on
/// that port), a progress bar, the state, the result and "Stop". Under the frame: the summary,
/// then Refresh, Check All, Start (the default button), Stop All, Save Report… and Close.
///
/// The dialog is modal over the main window, so the document cannot change while it runs. Escape
/// and Close act as the presenter's Closing says: while jobs run they ask first (28176) and on Yes
/// stop every job and close once the last has ended.

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "codec/report.h"
#include "shell/several_radios_dialog.h"
#include "ui/port_dialog.h"

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;

namespace veloran::platform {
class LinkCheckDriver;
}

namespace veloran::ui {

/// What the dialog needs from the window.
struct SeveralRadiosSetup {
    std::string DocumentName;  ///< as the confirmation names it
    bool FactoryMode = false;
    bool Verify = true;  ///< Settings › Verify after Write (the jobs read back when on)
    link::StickyFeatureBits Sticky{};
    std::string Password;  ///< the session's password, which the password box opens with
    bool EchoOff = true;   ///< the session's EchoOff, for the link checks
    shell::SeveralRadiosJobFactory Jobs;
    DeviceLister Lister;  ///< the ports present (platform::ListSerialDevices when empty)
    /// Asks the questions and shows the refusals (the window's message boxes).
    codec::Reporter* Reporter = nullptr;
    /// Chooses the report's file (a save dialog when empty); nothing when cancelled.
    std::function<std::optional<std::string>()> ChooseReport;
};

class SeveralRadiosDialog final : public QDialog {
    Q_OBJECT
  public:
    explicit SeveralRadiosDialog(SeveralRadiosSetup setup, QWidget* parent = nullptr);
    ~SeveralRadiosDialog() override;

    shell::SeveralRadiosPresenter& Presenter() { return *m_presenter; }
    /// The password given for every radio (the caller keeps it as a confirmed password dialog's).
    std::string Password() const;

    /// Re-reads the ports present (Refresh does it).
    void RefreshPorts();
    /// Runs the link check on a row's port.
    void CheckRow(std::size_t row);
    /// Runs the link check on every port.
    void CheckAll();
    /// Start: asks, then writes to every ticked port.
    void StartRun();
    /// Save Report…: writes the report to the file chosen; false when it was not written.
    bool SaveReport();
    /// The title of the report's save dialog: the button's caption without its access key.
    static QString ReportDialogTitle();

    QCheckBox* RowTick(std::size_t row) const;
    QPushButton* RowCheck(std::size_t row) const;
    QPushButton* RowStop(std::size_t row) const;
    QProgressBar* RowProgress(std::size_t row) const;
    QLabel* RowState(std::size_t row) const;
    QLabel* RowResult(std::size_t row) const;
    QLabel* RowAnswer(std::size_t row) const;
    QPushButton* StartButton() const { return m_start; }
    QPushButton* StopAllButton() const { return m_stopAll; }
    QPushButton* SaveReportButton() const { return m_saveReport; }
    QPushButton* CloseButton() const { return m_close; }
    QLabel* SummaryLabel() const { return m_summary; }

  public slots:
    void reject() override;

  private:
    struct RowWidgets;
    void BuildRows();
    void ShowState();
    void CheckEnded(std::size_t row, shell::PortAnswer answer);

    SeveralRadiosSetup m_setup;
    bool m_echoOff;
    std::unique_ptr<shell::SeveralRadiosPresenter> m_presenter;
    std::vector<RowWidgets> m_rows;
    std::vector<QPointer<platform::LinkCheckDriver>> m_checks;  ///< one per row while it checks
    QLineEdit* m_password = nullptr;
    QGroupBox* m_frame = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_grid = nullptr;
    QGridLayout* m_gridLayout = nullptr;
    QLabel* m_noPorts = nullptr;
    QLabel* m_summary = nullptr;
    QPushButton* m_refresh = nullptr;
    QPushButton* m_checkAll = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_stopAll = nullptr;
    QPushButton* m_saveReport = nullptr;
    QPushButton* m_close = nullptr;
    bool m_closing = false;
};

}  // namespace veloran::ui
