/*
 * Runs one transfer at a time. Run records the kind, asks the derived port whether to stop, starts
 * the driver and waits on a local event loop until the driver reports the end. Progress is passed
 * on through OnProgress.
 */
#include "platform/job_port.h"

#include <QEventLoop>

namespace veloran::platform {

LoopJobPort::LoopJobPort(link::LinkSession& link, shell::JobQuestions& questions, std::string port)
    : m_passwords(questions), m_driver(link, questions, m_passwords), m_port(std::move(port)) {
    m_driver.SetLog(&m_log);
    QObject::connect(&m_driver, &TransferDriver::ProgressChanged, [this](int percent) {
        if (OnProgress) {
            OnProgress(m_kind, m_verifying, percent);
        }
    });
}

LoopJobPort::~LoopJobPort() = default;

std::optional<shell::PortTransfer> LoopJobPort::Run(link::OpKind kind,
                                                    const link::DocumentFacts& facts,
                                                    bool verifying) {
    m_kind = kind;
    m_verifying = verifying;
    TransferStarting();
    if (StopRequested()) {
        shell::PortTransfer stopped;
        stopped.Outcome = link::Outcome::UserCancelled;
        stopped.UserCancelled = true;
        return stopped;
    }
    std::optional<TransferResult> result;
    QEventLoop loop;
    QObject::connect(&m_driver, &TransferDriver::TransferFinished, &loop,
                     [&](const TransferResult& finished) {
                         result = finished;
                         loop.quit();
                     });
    const std::unique_ptr<QObject> watch = WatchForStop();
    if (!m_driver.Start(QString::fromStdString(m_port), kind, facts, verifying)) {
        return std::nullopt;
    }
    // The driver may already have finished inside Start. The loop is entered only when no result
    // has arrived yet; otherwise it would wait for a signal that was already sent.
    if (!result) {
        loop.exec();
    }
    shell::PortTransfer transfer = PortTransferOf(*result);
    // A stop that came while a question was open cancelled the question.
    transfer.UserCancelled = transfer.UserCancelled || StopRequested();
    return transfer;
}

}  // namespace veloran::platform
