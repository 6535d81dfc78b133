#include "platform/threaded_radio_job.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <exception>
#include <mutex>
#include <utility>

#include "codec/message_ids.h"
#include "platform/job_port.h"
#include "shell/lang_text.h"
#include "shell/settled_questions.h"

namespace veloran::platform {

struct ThreadedRadioJob::Shared {
    Shared(ThreadedJobSetup jobSetup, ThreadedJobHandOver jobHandOver)
        : Setup(Prepared(std::move(jobSetup))),
          HandOver(std::move(jobHandOver)),
          Session(Setup.Session) {}

    static ThreadedJobSetup Prepared(ThreadedJobSetup setup) {
        if (!setup.Options.Text) {
            setup.Options.Text = [](int id) { return shell::LangText(id); };
        }
        setup.Options.CancelTold = false;
        return setup;
    }

    /// Runs f on the caller's thread (after every call posted before it).
    template <typename F>
    void OnCaller(F f) {
        QMetaObject::invokeMethod(Context.get(), std::move(f), Qt::QueuedConnection);
    }

    bool StopRequested() {
        const std::lock_guard lock(Mutex);
        return Stop;
    }

    const ThreadedJobSetup Setup;
    const ThreadedJobHandOver HandOver;
    shell::RadioSession Session;
    shell::MultiRadioSink* Sink = nullptr;
    /// Lives on the caller's thread: the receiver of the calls to the sink. Deleted before the
    /// rest, so that a call still queued is dropped with it.
    std::unique_ptr<QObject> Context;
    std::unique_ptr<QThread> Thread;
    bool Ended = false;  ///< caller's thread

    std::mutex Mutex;
    bool Stop = false;         ///< under mutex
    QObject* Watch = nullptr;  ///< under mutex: the stop watch of the running transfer
    int Percent = -1;          ///< job's thread
};

namespace {

using Shared = ThreadedRadioJob::Shared;

/// Lives on the job's loop while a transfer runs: a stop asked from the caller's thread reaches
/// the driver through it, in the job's thread.
class StopWatch final : public QObject {
  public:
    StopWatch(Shared& shared, TransferDriver& driver) : m_shared(shared), m_driver(driver) {
        const std::lock_guard lock(shared.Mutex);
        shared.Watch = this;
        if (shared.Stop) {
            Post();
        }
    }
    ~StopWatch() override {
        const std::lock_guard lock(m_shared.Mutex);
        m_shared.Watch = nullptr;
    }
    /// From any thread, with the shared mutex held.
    void Post() {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_driver.IsRunning()) {
                    m_driver.Cancel(false);
                }
            },
            Qt::QueuedConnection);
    }

  private:
    Shared& m_shared;
    TransferDriver& m_driver;
};

/// The job's port: every transfer starts with the whole retries and stops on the job's Stop.
class JobPort final : public LoopJobPort {
  public:
    JobPort(Shared& shared, shell::SettledQuestions& questions)
        : LoopJobPort(shared.Session.Link(), questions, shared.Setup.Port),
          m_shared(shared),
          m_questions(questions) {}

  private:
    void TransferStarting() override { m_questions.NewTransfer(); }
    bool StopRequested() const override { return m_shared.StopRequested(); }
    std::unique_ptr<QObject> WatchForStop() override {
        return std::make_unique<StopWatch>(m_shared, Driver());
    }

    Shared& m_shared;
    shell::SettledQuestions& m_questions;
};

/// The job's overall percentage: a verified write is the write, then the read-back.
int Overall(const ThreadedJobSetup& setup, bool verifying, int percent) {
    if (setup.Kind != shell::RadioJobKind::Write || !setup.Options.Verify) {
        return percent;
    }
    return verifying ? 50 + percent / 2 : percent / 2;
}

/// Runs the core job to its end in the job's thread; fills outputs and returns the result.
shell::MultiRadioResult RunJob(Shared& shared, ThreadedJobOutputs& outputs) {
    const ThreadedJobSetup& setup = shared.Setup;
    shell::SettledQuestions questions(setup.Options.Text, setup.Password, setup.Retries);
    JobPort port(shared, questions);
    questions.BlockAt = [&port]() -> std::optional<int> {
        const link::Transfer& engine = port.Engine();
        if (engine.CurrentStep() != link::Step::Blocks) {
            return std::nullopt;
        }
        return engine.CurrentAddress();
    };
    port.OnProgress = [&shared](link::OpKind, bool verifying, int percent) {
        const int overall = Overall(shared.Setup, verifying, percent);
        if (overall == shared.Percent) {
            return;
        }
        shared.Percent = overall;
        shared.OnCaller([&shared, overall] {
            if (!shared.Ended) {
                shared.Sink->Progress(overall);
            }
        });
    };
    shell::RadioJob job(port, shared.Session, questions, setup.Options);
    model::Document doc = *setup.Document;
    const link::DocumentFacts facts = shell::RadioSession::Facts(doc);
    std::optional<shell::RadioJobResult> ran;
    switch (setup.Kind) {
        case shell::RadioJobKind::Write:
            ran = job.Write(doc);
            break;
        case shell::RadioJobKind::Read:
            shared.Session.Attach(doc);  // in factory test mode the test data read go with it
            ran = job.Read(facts);
            if (ran->Verdict == shell::JobVerdict::Completed) {
                outputs.ReadBackup = job.FinishRead(doc);
                outputs.Read = std::move(doc);
            }
            break;
        case shell::RadioJobKind::Info: {
            model::LocalInfo info =
                model::LocalInfoDefaults(doc.Working.ModelInfo, model::Date::Today());
            ran = job.ReadInfo(facts, info);
            if (ran->Verdict == shell::JobVerdict::Completed) {
                outputs.Info = std::move(info);
            }
            break;
        }
    }
    outputs.Log = port.Log();
    outputs.Job = ran;
    return shell::SettledResultOf(setup.Kind, ran, questions, shared.StopRequested());
}

shell::MultiRadioResult FailedWith(const ThreadedJobSetup& setup, int id, std::string_view what) {
    shell::MultiRadioResult failed;
    failed.Outcome = shell::RadioOutcome::Failed;
    failed.Message = shell::FillArgs(setup.Options.Text(id), {what});
    return failed;
}

}  // namespace

ThreadedRadioJob::ThreadedRadioJob(ThreadedJobSetup setup, ThreadedJobHandOver handOver)
    : m_shared(std::make_shared<Shared>(std::move(setup), std::move(handOver))) {}

ThreadedRadioJob::~ThreadedRadioJob() {
    Stop();
    if (m_shared->Thread) {
        m_shared->Thread->wait();
    }
    m_shared->Context.reset();
}

void ThreadedRadioJob::Start(shell::MultiRadioSink& sink) {
    Shared& shared = *m_shared;
    if (shared.Context) {
        return;
    }
    shared.Sink = &sink;
    shared.Context = std::make_unique<QObject>();
    const auto finish = [&shared](std::shared_ptr<ThreadedJobOutputs> outputs,
                                  shell::MultiRadioResult result) {
        shared.OnCaller(
            [&shared, outputs = std::move(outputs), result = std::move(result)]() mutable {
                if (shared.Ended) {
                    return;
                }
                shared.Ended = true;
                if (shared.HandOver) {
                    shared.HandOver(*outputs, result);
                }
                shared.Sink->Finished(std::move(result));
            });
    };
    if (!shared.Setup.Document) {
        finish(std::make_shared<ThreadedJobOutputs>(),
               FailedWith(shared.Setup, msg::MultiJobNotStarted, {}));
        return;
    }
    shared.Thread.reset(QThread::create([&shared, finish] {
        auto outputs = std::make_shared<ThreadedJobOutputs>();
        shell::MultiRadioResult result;
        try {
            result = RunJob(shared, *outputs);
        } catch (const std::exception& e) {
            result = FailedWith(shared.Setup, msg::MultiJobException, e.what());
        } catch (...) {
            result = FailedWith(shared.Setup, msg::MultiJobException, "?");
        }
        try {
            finish(std::move(outputs), std::move(result));
        } catch (...) {
            // Nothing leaves the job's thread; a result that cannot be posted is lost with it.
        }
    }));
    shared.Thread->start();
}

void ThreadedRadioJob::Stop() {
    Shared& shared = *m_shared;
    const std::lock_guard lock(shared.Mutex);
    shared.Stop = true;
    if (shared.Watch != nullptr) {
        static_cast<StopWatch*>(shared.Watch)->Post();
    }
}

}  // namespace veloran::platform
