#pragma once
/// The radio link at run time: the serial port, the reply timer and the transfer engine.
///
/// TransferDriver is the only code that runs the engine against a real port. It turns the port's
/// received bytes, the expiry of the 150 ms reply timer and the answers to questions into engine
/// events, and carries out every action the engine returns: sending frames, arming and stopping
/// the timer, asking questions, reporting progress and finishing.
///
/// Use (window and tool alike):
/// - Keep one shell::RadioSession for the whole run and give the driver its LinkSession (EchoOff,
///   ProgPassword, factory state, sticky bits).
/// - The programs run their transfers as radio jobs (shell/radio_job.h): each carries the driver
///   in its shell::RadioPort, and the job prepares the engine before a write
///   (RadioSession::PrepareWrite) and takes the images after.
/// - Call Start(port, kind, doc). It resolves the port name (ports.h), opens and closes the port as
///   a test, and on failure shows the port message through the reporter and returns false.
/// - Questions (9004, 9005, 9008, 9012, 9014, 9030-9032, the radio-version question, "PassWord
///   Failure!") go to the Reporter; the password dialog goes to the PasswordAsker. Both are asked
///   synchronously; a window may run a modal dialog there (events that arrive meanwhile are
///   ignored by the engine).
/// - ProgressChanged reports the percentage; TransferFinished ends every started transfer exactly
///   once. The completion notice (9009 / 9010) is not shown by the driver: it is in the result,
///   so that the caller shows it once it has done its own part (decoding, saving).
/// - On success: OpReadAll → RadioSession::TakeRead and FinishRead; OpReadInfo →
///   RadioSession::FinishInfoRead. On failure the images may hold part of a transfer and must not
///   be decoded.
///
/// The read and write confirmations (9004 / 9005) end with a line naming the device the transfer
/// opens (message 22012 and DeviceLabel()), so that the user sees which device is about to be
/// read or written before answering.
///
/// A port that fails during a transfer (cable unplugged, adapter removed, the other end of a
/// pseudo-terminal closed) ends the transfer at once with Outcome::Aborted and a message that
/// names the device; the port is closed so nothing keeps running afterwards.
///
/// Do not delete the driver from a slot connected to its own signals; use deleteLater.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>
#include <string>

#include "link/serial_log.h"
#include "link/transfer.h"
#include "model/report.h"
#include "platform/serial_port.h"
#include "shell/radio_job.h"

namespace veloran::platform {

/// Asks for the radio's programming password (the password dialog).
class PasswordAsker {
  public:
    virtual ~PasswordAsker() = default;
    /// dialog: caption and label of the dialog; prefill: the text it opens with (ProgPassword).
    /// Returns the typed text when confirmed, nothing when cancelled.
    virtual std::optional<std::string> AskPassword(const model::Message& dialog,
                                                   const std::string& prefill) = 0;
};

/// A PasswordAsker that gives one fixed answer (or cancels when it has none).
class FixedPasswordAsker final : public PasswordAsker {
  public:
    explicit FixedPasswordAsker(std::optional<std::string> password = std::nullopt)
        : m_password(std::move(password)) {}
    std::optional<std::string> AskPassword(const model::Message&, const std::string&) override {
        ++AskedCount;
        return m_password;
    }
    int AskedCount = 0;

  private:
    std::optional<std::string> m_password;
};

/// The password dialog of a radio job's questions (shell::JobQuestions), for the driver of the
/// job's port.
class JobPasswordAsker final : public PasswordAsker {
  public:
    explicit JobPasswordAsker(shell::JobQuestions& questions) : m_questions(questions) {}
    std::optional<std::string> AskPassword(const model::Message& dialog,
                                           const std::string& prefill) override {
        return m_questions.AskPassword(dialog, prefill);
    }

  private:
    shell::JobQuestions& m_questions;
};

/// How a transfer ended.
struct TransferResult {
    link::OpKind Kind = link::OpKind::OpIdle;
    bool Success = false;
    link::Outcome Outcome = link::Outcome::Cancelled;
    /// The completion message (9009 / 9010) to show on success, when the engine gave one.
    std::optional<model::Message> Notice;
    std::string HandOverTag;     ///< Outcome::HandOver: the radio's version tag
    bool PartlyWritten = false;  ///< see link::Finished::partlyWritten
    platform::PortFault PortFault =
        platform::PortFault::None;  ///< why the port failed (Outcome::Aborted)
    QString PortDetail;
};

class TransferDriver final : public QObject {
    Q_OBJECT

  public:
    TransferDriver(link::LinkSession& session, model::Reporter& reporter, PasswordAsker& passwords,
                   QObject* parent = nullptr);
    ~TransferDriver() override;

    /// Starts a transfer on port (COMn or a device path). Returns false, after showing the port
    /// message, when the port cannot be opened (or a transfer is running); TransferFinished is
    /// then not emitted. Otherwise the transfer runs on the event loop and ends with
    /// TransferFinished (possibly before Start returns, when the user cancels the confirmation).
    /// confirmed: the transfer starts without its confirmation (9004 / 9005), as one the user
    /// already agreed to (the read-back that verifies a write).
    bool Start(const QString& port, link::OpKind kind, const link::DocumentFacts& doc,
               bool confirmed = false);
    /// Ends a running transfer at once (as a lost port does, without a message).
    void Abort();
    /// The user cancels the running transfer (link::CancelRequested): it leaves the radio and
    /// ends with Outcome::UserCancelled. askFirst: a write that has sent data asks the
    /// partly-written question first (through the reporter) and goes on when it is answered No.
    /// Nothing when no transfer runs.
    void Cancel(bool askFirst);
    bool IsRunning() const { return m_running; }

    link::Transfer& Engine() { return m_engine; }
    SerialPort& Port() { return m_port; }
    /// The device path of the last Start.
    QString DevicePath() const { return m_device; }
    /// How the device is named to the user, such as "/dev/ttyUSB0 (FTDI FT232R USB UART)"; the
    /// device path of the last Start when no label was set. Set it before Start.
    void SetDeviceLabel(const QString& label) { m_deviceLabel = label; }
    QString DeviceLabel() const { return m_deviceLabel.isEmpty() ? m_device : m_deviceLabel; }

    /// Records every chunk written to and read from the port into log (null: none), with the
    /// milliseconds since the log began: a Start with a log without origin (new or cleared)
    /// begins it, so a caller that clears the log before a transfer and not before a second
    /// session (even on another driver) gets one timeline for both. The log must outlive the
    /// driver's transfers.
    void SetLog(link::SerialLog* log) { m_log = log; }
    /// Milliseconds since the log began (0 without a log).
    qint64 LogTime() const;

    /// Time statistics of the last transfer, for benchmarks: the time spent handling events
    /// (engine plus port calls), in nanoseconds, one entry per event handled.
    const std::vector<qint64>& HandlingTimes() const { return m_handlingNs; }

  signals:
    void ProgressChanged(int percent);
    void TransferFinished(const veloran::platform::TransferResult& result);

  private:
    void OnReceived();
    void OnTimer();
    void OnPortLost();
    void Execute(link::Actions actions);
    void Carry(const link::Action& action, link::Actions& followUp);
    void Finish(const link::Finished& finished);

    link::Transfer m_engine;
    model::Reporter& m_reporter;
    PasswordAsker& m_passwords;
    SerialPort m_port;
    QTimer m_replyTimer;
    QString m_device;
    QString m_deviceLabel;
    bool m_running = false;
    bool m_portFailed = false;
    std::vector<qint64> m_handlingNs;
    QElapsedTimer m_clock;
    link::SerialLog* m_log = nullptr;
};

}  // namespace veloran::platform

namespace veloran::platform {

/// A transfer's end as a radio job takes it (shell::RadioPort::Run).
shell::PortTransfer PortTransferOf(const TransferResult& result);

}  // namespace veloran::platform

Q_DECLARE_METATYPE(veloran::platform::TransferResult)
