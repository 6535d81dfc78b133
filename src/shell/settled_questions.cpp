/*
 * Answers a radio job's questions without showing anything, then turns the job's result plus what
 * was recorded into one outcome and one line. Messages with only an OK button are kept as one-line
 * statements. The read and write confirmations get OK. The communication failure prompt is retried
 * while the per-transfer budget lasts, then refused, with a line saying the radio stopped
 * answering. Every other question gets the negative answer and is recorded as the refusal.
 * NewTransfer refills only the retry budget, while the statements, the refusal and the gave-up
 * line carry across transfers for SettledResultOf to read.
 */
#include "shell/settled_questions.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "codec/message_ids.h"
#include "model/radio_data.h"
#include "shell/lang_text.h"

namespace veloran::shell {

SettledQuestions::SettledQuestions(features::TextLookup text, std::optional<std::string> password,
                                   int retries)
    : m_text(std::move(text)), m_password(std::move(password)), m_retries(retries) {
    // An empty lookup falls back to the language file in force.
    if (!m_text) {
        m_text = [](int id) { return LangText(id); };
    }
    NewTransfer();
}

void SettledQuestions::NewTransfer() {
    // Only the retry budget and the prompt count restart; the recorded lines are kept.
    m_retriesLeft = m_retries;
    m_prompts = 0;
}

std::string SettledQuestions::LineOf(const model::Message& message) const {
    std::string text = codec::ComposeText(message, [this](int id) {
        std::string piece = m_text(id);
        // A text the lookup lacks shows as "[message 42]" for id 42, so a line never loses a piece
        // without trace.
        return piece.empty() ? "[message " + std::to_string(id) + "]" : piece;
    });
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

model::Answer SettledQuestions::Show(const model::Message& message) {
    if (message.Buttons == model::Buttons::Ok) {
        m_statements.push_back(LineOf(message));
        return model::Answer::Ok;
    }
    const int id = message.FirstId();
    if (id == msg::ConfirmRead || id == msg::ConfirmWrite) {
        return model::Answer::Ok;  // asked once for every radio before the start
    }
    if (id == msg::CommunicationFailed) {
        ++m_prompts;
        // With retries 2, the first two prompts are answered Retry; the third gives up, naming 3
        // tries.
        if (m_retriesLeft > 0) {
            --m_retriesLeft;
            // A failure prompt without Retry and Cancel buttons just gets OK while retries remain.
            return message.Buttons == model::Buttons::RetryCancel ? model::Answer::Retry
                                                                  : model::Answer::Ok;
        }
        // The prompt's own text ends in a question; the result states what happened instead.
        const std::string tries = std::to_string(m_prompts);
        // BlockAt is optional; when it is unset or gives nothing, the line names no block.
        const std::optional<int> block = BlockAt ? BlockAt() : std::nullopt;
        if (block) {
            char address[16];
            // The block address is printed as at least four uppercase hex digits; 4864 gives
            // "0x1300".
            std::snprintf(address, sizeof address, "0x%04X", static_cast<unsigned>(*block));
            m_gaveUp = FillArgs(m_text(msg::MultiNoAnswerAtBlock), {address, tries});
        } else {
            m_gaveUp = FillArgs(m_text(msg::MultiNoAnswer), {tries});
        }
        return model::NegativeAnswer(message.Buttons);
    }
    // Only the first refusal is kept; later questions are still answered negatively but do not
    // replace it.
    if (!m_refusal) {
        m_refusal = FillArgs(m_text(msg::MultiAnsweredNo), {LineOf(message)});
    }
    return model::NegativeAnswer(message.Buttons);
}

std::optional<std::string> SettledQuestions::AskPassword(const model::Message&,
                                                         const std::string&) {
    return m_password;
}

namespace {

// Only critical or warning messages qualify, minus the three ids that merely restate how the job
// ended.
bool SaysMoreThanTheOutcome(const model::Message& message) {
    const int id = message.FirstId();
    return (message.Icon == model::Icon::Critical || message.Icon == model::Icon::Warning) &&
           id != msg::PartlyWritten && id != msg::Cancelled && id != msg::BackupFailed;
}

/// Why a job that was not stopped failed (see the header).
std::string FailureLine(const RadioJobResult& job, const SettledQuestions& questions) {
    // The job's own messages as lines, so that transfer statements repeating them can be skipped
    // below.
    std::vector<std::string> said;
    for (const model::Message& message : job.Messages) {
        said.push_back(questions.LineOf(message));
    }
    for (auto it = job.Messages.rbegin(); it != job.Messages.rend(); ++it) {
        if (SaysMoreThanTheOutcome(*it)) {
            return questions.LineOf(*it);
        }
    }
    if (questions.GaveUp()) {
        return *questions.GaveUp();
    }
    const auto& statements = questions.Statements();
    // The newest statement that the job did not already say itself.
    for (auto it = statements.rbegin(); it != statements.rend(); ++it) {
        if (std::find(said.begin(), said.end(), *it) == said.end()) {
            return *it;
        }
    }
    return said.empty() ? std::string() : said.back();
}

}  // namespace

MultiRadioResult SettledResultOf(RadioJobKind kind, const std::optional<RadioJobResult>& job,
                                 const SettledQuestions& questions, bool stopped) {
    MultiRadioResult result;
    result.Outcome = RadioOutcome::Failed;
    // Without a job result, the outcome stays Failed, with the last statement as its line, or an
    // empty line when there is none.
    if (!job) {
        if (!questions.Statements().empty()) {
            result.Message = questions.Statements().back();
        }
        return result;
    }
    // Model, band and feature byte are filled only when the job got an identity from the radio.
    if (job->Identity) {
        result.Model = job->Identity->RadioModel;
        result.Band = model::BandTextOf(job->Identity->RadioBandCode);
        result.FeatureByte = job->Identity->FeatureByte;
    }
    const auto line = [&questions](int id) {
        return questions.LineOf(model::Message::Numbered(id));
    };
    if (job->Verdict == JobVerdict::Completed) {
        result.Outcome = RadioOutcome::Ok;
        // Line priority on success: verify passed, then the notice, then the job's last message.
        if (job->Verified) {
            result.Message = line(msg::VerifyPassed);
        } else if (job->Notice) {
            result.Message = questions.LineOf(*job->Notice);
        } else if (!job->Messages.empty()) {
            result.Message = questions.LineOf(job->Messages.back());
        }
        return result;
    }
    // A stop by the user is judged before any refusal or failure line.
    if (stopped) {
        if (job->PartlyWritten) {
            result.Outcome = RadioOutcome::PartlyWritten;
            result.Message = line(msg::PartlyWritten);
        } else {
            result.Outcome = RadioOutcome::Stopped;
            result.Message = line(job->Verdict == JobVerdict::VerifyFailed ? msg::MultiVerifyStopped
                                  : kind == RadioJobKind::Write ? msg::MultiStoppedUnwritten
                                                                : msg::MultiStoppedRead);
        }
        return result;
    }
    // A partly written radio stays PartlyWritten even when a question was refused; only the
    // message changes.
    result.Outcome = job->PartlyWritten ? RadioOutcome::PartlyWritten : RadioOutcome::Failed;
    if (questions.Refusal()) {
        if (!job->PartlyWritten) {
            result.Outcome = RadioOutcome::Refused;
        }
        result.Message = *questions.Refusal();
        return result;
    }
    result.Message = FailureLine(*job, questions);
    return result;
}

}  // namespace veloran::shell
