#pragma once
/// The progress window of a full read or write, and the call that runs a transfer behind it.

#include <QDialog>
#include <QString>
#include <optional>

#include "link/transfer.h"
#include "platform/transfer_driver.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace veloran::ui {

/// Modal; caption message 9026 + kind (9027 read, 9028 write), label 9029, a bar from 0 to 100
/// and the percentage as text ("0%" at start), under the bar the device in use, and a Cancel
/// button (message 22103, "&Cancel" / "取消(&C)"). The window does not close itself on a user's
/// act: Cancel, Escape and the title bar's close button ask for the transfer to be cancelled
/// (CancelRequested), and the window closes when the transfer has ended (Finish). A write may
/// first ask whether to leave the radio partly written, and go on when the answer is No.
class ProgressWindow final : public QDialog {
    Q_OBJECT
  public:
    explicit ProgressWindow(link::OpKind kind, QWidget* parent = nullptr);

    QPushButton* CancelButton() const { return m_cancel; }
    QProgressBar* Bar() const { return m_bar; }
    QLabel* PercentLabel() const { return m_percent; }
    /// The line under the bar that names the device in use ("Device: /dev/ttyUSB0 (...)").
    QLabel* DeviceLine() const { return m_device; }
    int Percent() const;
    /// Names the device the transfer talks to (message 22012 followed by label).
    void SetDevice(const QString& label);

    /// Lets the window close itself (at the end of the transfer).
    void Finish(int result = QDialog::Accepted);

  public slots:
    /// The bar value and the label "N%"; values are clamped to 0..100.
    void SetPercent(int percent);

  signals:
    /// The user asks to cancel the transfer (Cancel, Escape, the title bar's close button).
    void CancelRequested();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void changeEvent(QEvent* event) override;

  private:
    QProgressBar* m_bar = nullptr;
    QLabel* m_percent = nullptr;
    QLabel* m_device = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_closable = false;
};

/// Runs a transfer with the progress window shown modally over parent (full read and write), and
/// returns its result once TransferFinished has arrived (the window is closed by then).
/// The confirmation (9004 / 9005) is asked by Start before the window opens; when it is
/// cancelled the result comes back without the window having been shown. OpReadInfo shows no
/// window: the call then waits in a local event loop.
/// Returns nothing when Start failed (the port message has been shown, nothing was started).
/// For a write, fill and encode driver.Engine().Mem() first.
/// verifying: the read-back after a write; it asks no confirmation and its window is captioned
/// message 27654.
/// The window's Cancel cancels the transfer (TransferDriver::Cancel, asking first for a write
/// that has sent data); the result then has Outcome::UserCancelled.
std::optional<platform::TransferResult> RunTransferWithProgress(
    QWidget* parent, platform::TransferDriver& driver, const QString& port, link::OpKind kind,
    const link::DocumentFacts& doc, bool verifying = false);

}  // namespace veloran::ui
