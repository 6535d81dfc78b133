#pragma once
/// A radio job's port (shell::RadioPort) that runs each transfer of the job on a local event loop,
/// without a window: the tool's port, and the one for any program that runs jobs on a port of
/// its own (one LoopJobPort per radio, each with its own driver, engine and serial log).
///
/// The questions of the transfers (confirmations, the band and radio-version questions, the
/// failure prompt, the password dialog) go to the job's questions. A derived port may stop the
/// job from outside the loop: StopRequested() is asked before each transfer (a transfer then does
/// not start and counts as cancelled by the user) and after it (the transfer counts as cancelled
/// by the user), and WatchForStop() may return an object that lives on the loop while the
/// transfer runs (a notifier that calls Driver().Cancel).

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "link/serial_log.h"
#include "link/transfer.h"
#include "platform/transfer_driver.h"
#include "shell/radio_job.h"

namespace veloran::platform {

class LoopJobPort : public shell::RadioPort {
  public:
    /// port: COMn or a device path, as TransferDriver::Start takes it.
    LoopJobPort(link::LinkSession& link, shell::JobQuestions& questions, std::string port);
    ~LoopJobPort() override;
    LoopJobPort(const LoopJobPort&) = delete;
    LoopJobPort& operator=(const LoopJobPort&) = delete;

    link::Transfer& Engine() override { return m_driver.Engine(); }
    link::SerialLog& Log() override { return m_log; }
    std::int64_t LogTime() const override { return m_driver.LogTime(); }
    std::optional<shell::PortTransfer> Run(link::OpKind kind, const link::DocumentFacts& facts,
                                           bool verifying) override;
    void Cancel(bool askFirst) override { m_driver.Cancel(askFirst); }

    TransferDriver& Driver() { return m_driver; }

    /// Told the percentage of the running full read or write (the read-back of a write as
    /// verifying), as the driver reports it.
    std::function<void(link::OpKind kind, bool verifying, int percent)> OnProgress;

  protected:
    /// Called as each transfer starts, before the port opens.
    virtual void TransferStarting() {}
    virtual bool StopRequested() const { return false; }
    virtual std::unique_ptr<QObject> WatchForStop() { return nullptr; }

  private:
    link::SerialLog m_log;
    JobPasswordAsker m_passwords;
    TransferDriver m_driver;
    std::string m_port;
    link::OpKind m_kind = link::OpKind::OpIdle;
    bool m_verifying = false;
};

}  // namespace veloran::platform
