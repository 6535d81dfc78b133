#include "cli/port_link_job.h"

#include <algorithm>
#include <span>
#include <utility>

#include "cli/setting_commands.h"
#include "codec/message_ids.h"
#include "link/serial_log.h"
#include "link/verify.h"
#include "model/data_file.h"
#include "model/file_io.h"
#include "model/local_info.h"
#include "platform/transfer_driver.h"
#include "shell/backup_store.h"
#include "shell/lang_text.h"
#include "shell/verify_report.h"

namespace veloran::cli {

namespace {

/// Keeps the messages of one job and answers its questions as the run settled them.
class JobReporter final : public model::Reporter {
  public:
    JobReporter(const CliContext& context, int retries) : m_context(context), m_retries(retries) {}

    model::Answer Show(const model::Message& message) override {
        std::string text = m_context.MessageText(message);
        std::replace(text.begin(), text.end(), '\n', ' ');
        if (message.buttons == model::Buttons::Ok) {
            if (message.icon == model::Icon::Critical || message.icon == model::Icon::Warning ||
                m_reason.empty()) {
                m_reason = text;
            }
            return model::Answer::Ok;
        }
        const int id = message.FirstId();
        if (id == msg::CommunicationFailed && m_retriesLeft > 0) {
            --m_retriesLeft;
            return message.buttons == model::Buttons::RetryCancel ? model::Answer::Retry
                                                                  : model::Answer::Ok;
        }
        if (id == msg::ConfirmRead || id == msg::ConfirmWrite) {
            return model::Answer::Ok;  // settled before the start for every radio
        }
        if (id == msg::CommunicationFailed) {
            m_reason = text;
        } else if (!refused) {
            refused = true;
            m_reason = shell::FillArgs(m_context.MessageText(msg::MultiAnsweredNo), {text});
        }
        return model::NegativeAnswer(message.buttons);
    }

    /// Each transfer starts with the whole --retries.
    void NewTransfer() { m_retriesLeft = m_retries; }
    /// The message that explains the job's end so far.
    const std::string& Reason() const { return m_reason; }
    void SetReason(std::string text) { m_reason = std::move(text); }
    bool refused = false;

  private:
    const CliContext& m_context;
    int m_retries;
    int m_retriesLeft = 0;
    std::string m_reason;
};

class PortLinkJob final : public shell::MultiRadioJob {
  public:
    PortLinkJob(const PortJobShared& shared, std::string port, PortJobFiles files)
        : m_shared(shared),
          m_port(std::move(port)),
          m_files(std::move(files)),
          m_reporter(*shared.context, shared.retries),
          m_passwords(shared.password),
          m_session(shared.session),
          m_driver(m_session.Link(), m_reporter, m_passwords),
          m_doc(shared.document) {
        m_driver.SetLog(&m_log);
        if (shared.kind == shell::RadioJobKind::Read) {
            m_session.Attach(m_doc);  // in factory test mode the test data read go with it
        }
        QObject::connect(&m_driver, &platform::TransferDriver::ProgressChanged,
                         [this](int percent) { OnProgress(percent); });
        QObject::connect(&m_driver, &platform::TransferDriver::TransferFinished,
                         [this](const platform::TransferResult& result) { OnFinished(result); });
    }

    void Start(shell::MultiRadioSink& sink) override {
        m_sink = &sink;
        switch (m_shared.kind) {
            case shell::RadioJobKind::Write:
                m_session.PrepareWrite(m_doc, m_driver.Engine());
                Transfer(Stage::Write, link::OpKind::OpWriteAll);
                break;
            case shell::RadioJobKind::Read:
                Transfer(Stage::Read, link::OpKind::OpReadAll);
                break;
            case shell::RadioJobKind::Info:
                Transfer(Stage::Info, link::OpKind::OpReadInfo);
                break;
        }
    }

    void Stop() override {
        m_stopRequested = true;
        if (m_driver.IsRunning()) {
            m_driver.Cancel(false);
        }
    }

  private:
    enum class Stage { Write, Verify, Read, Info, Done };

    void Transfer(Stage stage, link::OpKind kind) {
        m_stage = stage;
        m_reporter.NewTransfer();
        if (!m_driver.Start(QString::fromStdString(m_port), kind, shell::RadioSession::Facts(m_doc),
                            true)) {
            End(shell::RadioOutcome::Failed);
        }
    }

    void OnProgress(int percent) {
        if (m_stage == Stage::Done) {
            return;
        }
        // A verified write is two transfers: the write is the first half, the read-back the
        // second.
        if (m_stage == Stage::Write && m_shared.verify) {
            percent /= 2;
        } else if (m_stage == Stage::Verify) {
            percent = 50 + percent / 2;
        }
        m_sink->Progress(percent);
    }

    void OnFinished(const platform::TransferResult& result) {
        if (const auto& identity = m_driver.Engine().Identity()) {
            m_identity = identity;
        }
        if (m_stage == Stage::Write) {
            m_session.FinishWrite(m_doc);
        }
        if (!result.success) {
            if (m_stage == Stage::Write && result.partlyWritten) {
                End(shell::RadioOutcome::PartlyWritten,
                    m_stopRequested ? m_shared.context->MessageText(msg::Cancelled) : "");
                return;
            }
            if (m_stopRequested) {
                End(shell::RadioOutcome::Stopped, m_shared.context->MessageText(msg::Cancelled));
                return;
            }
            if (m_stage == Stage::Verify) {
                End(shell::RadioOutcome::Failed,
                    m_shared.context->MessageText(msg::VerifyReadFailed));
                return;
            }
            End(m_reporter.refused ? shell::RadioOutcome::Refused : shell::RadioOutcome::Failed);
            return;
        }
        if (result.notice) {
            m_notice = m_shared.context->MessageText(*result.notice);
        }
        switch (m_stage) {
            case Stage::Write:
                Backup(shell::BackupKind::Written);
                if (m_shared.verify) {
                    m_sent = m_driver.Engine().Mem();
                    m_log.Note(m_driver.LogTime(), "verify: reading the memory back");
                    Transfer(Stage::Verify, link::OpKind::OpReadAll);
                    return;
                }
                End(shell::RadioOutcome::Ok, m_notice);
                return;
            case Stage::Verify:
                FinishVerify();
                return;
            case Stage::Read:
                FinishRead();
                return;
            case Stage::Info:
                FinishInfo();
                return;
            case Stage::Done:
                return;
        }
    }

    void FinishVerify() {
        const link::VerifyResult verify =
            link::CompareWritten(m_sent, m_driver.Engine().Mem(), std::nullopt, std::nullopt);
        if (!verify.equal) {
            std::string text = m_shared.context->MessageText(shell::VerifyDiffersMessage(
                verify, shell::DiffNames::DataModel, LanguageTexts(*m_shared.context)));
            std::replace(text.begin(), text.end(), '\n', ' ');
            End(shell::RadioOutcome::Failed, text);
            return;
        }
        End(shell::RadioOutcome::Ok, m_shared.context->MessageText(msg::VerifyPassed));
    }

    void FinishRead() {
        m_session.TakeRead(m_driver.Engine());
        m_session.FinishRead(m_doc, m_reporter);
        const bool kept = Backup(shell::BackupKind::Read);
        m_doc.DocFileName = m_files.out;
        if (!model::SaveDocument(m_doc, m_reporter)) {
            End(shell::RadioOutcome::Failed,
                m_reporter.Reason() + " " +
                    m_shared.context->MessageText(kept ? msg::ReadKeptInBackup : msg::ReadNotKept) +
                    (kept ? " " + m_backup : ""));
            return;
        }
        End(shell::RadioOutcome::Ok, m_notice);
    }

    void FinishInfo() {
        model::Document doc;
        model::StoreModelInfo(doc);
        model::LocalInfo info =
            model::LocalInfoDefaults(doc.Working.ModelInfo, model::Date::Today());
        shell::RadioSession::FinishInfoRead(m_driver.Engine(), info);
        if (m_files.info != nullptr) {
            *m_files.info = InfoToJson(info);
        }
        End(shell::RadioOutcome::Ok, m_notice);
    }

    /// Keeps m_doc as a backup unless --no-backup; a failure is a warning only. True when kept.
    bool Backup(shell::BackupKind kind) {
        if (!m_shared.backup) {
            return false;
        }
        const shell::BackupResult backup = shell::KeepBackup(
            shell::BackupFolder(shell::BackupEnv::FromEnvironment()), kind, m_doc);
        m_backup = backup.path.string();
        return backup.error == shell::BackupError::None;
    }

    void End(shell::RadioOutcome outcome, std::string message = {}) {
        m_stage = Stage::Done;
        shell::MultiRadioResult result;
        result.outcome = outcome;
        result.message = message.empty() ? m_reporter.Reason() : std::move(message);
        if (m_identity) {
            result.model = m_identity->RadioModel;
            result.band = model::BandTextOf(m_identity->RadioBandCode);
            result.featureByte = m_identity->FeatureByte;
        }
        if (!m_files.trace.empty() && !WriteTrace() && outcome == shell::RadioOutcome::Ok) {
            result.outcome = shell::RadioOutcome::Failed;
            result.message =
                m_shared.context->MessageText(msg::TraceWriteFailed) + " " + m_files.trace;
        }
        m_sink->Finished(std::move(result));
    }

    bool WriteTrace() {
        const std::string text = m_log.Format();
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
        return model::ReplaceFileContent(m_files.trace, std::span(bytes, text.size()),
                                         model::OldTail::Drop) == model::FileError::None;
    }

    const PortJobShared& m_shared;
    std::string m_port;
    PortJobFiles m_files;
    JobReporter m_reporter;
    platform::FixedPasswordAsker m_passwords;
    shell::RadioSession m_session;
    link::SerialLog m_log;
    platform::TransferDriver m_driver;
    model::Document m_doc;
    shell::MultiRadioSink* m_sink = nullptr;
    Stage m_stage = Stage::Done;
    bool m_stopRequested = false;
    std::optional<link::RadioIdentity> m_identity;
    link::MemImage m_sent{};
    std::string m_notice;
    std::string m_backup;
};

}  // namespace

std::unique_ptr<shell::MultiRadioJob> MakePortLinkJob(const PortJobShared& shared, std::string port,
                                                      PortJobFiles files) {
    return std::make_unique<PortLinkJob>(shared, std::move(port), std::move(files));
}

}  // namespace veloran::cli
