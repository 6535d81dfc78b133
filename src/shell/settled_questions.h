#pragma once
/// The questions of a radio job whose answers were settled before the start (a run on several
/// radios, shell/multi_radio.h), and the one line that states how such a job ended.
///
/// SettledQuestions answers as the run settled it: the read and write confirmations OK (asked once
/// for all radios), the password dialog with the password given, the failure prompt "try again"
/// up to the retries given per transfer and Cancel after that; any other question (the model or
/// band question, a data version that another program version would take) No, and the job counts
/// as refused, naming the question. Every message it is shown is kept, for the result line; none
/// is shown to anyone.
///
/// SettledResultOf turns the core job's result into the run's result for that radio: the outcome,
/// the model and band of the radio's identity, its feature byte, and one message line that states
/// the end (never a question such as the failure prompt's "Try again?"):
/// - a success: that the verify passed, else the completion notice;
/// - a stop by the user: partly written, written but not verified, or unchanged;
/// - a refusal: the question answered No;
/// - any other failure: what the job itself said when it is more than "partly written" or
///   "cancelled" (the verify's difference, a read-back that failed), else that the radio stopped
///   answering (at which block, after how many tries), else the last statement the transfer
///   showed (the port lost, a radio of another model or band, a wrong password), else the job's
///   own last message.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "features/named_settings.h"
#include "shell/multi_radio.h"
#include "shell/radio_job.h"

namespace veloran::shell {

class SettledQuestions final : public JobQuestions {
  public:
    /// text: the language texts (empty: the language file in force).
    SettledQuestions(features::TextLookup text, std::optional<std::string> password, int retries);

    model::Answer Show(const model::Message& message) override;
    std::optional<std::string> AskPassword(const model::Message& dialog,
                                           const std::string& prefill) override;
    /// The log goes to the caller with the job's outputs; nothing is offered here.
    void OfferSerialLog(const link::SerialLog&) override {}

    /// Tells where the running transfer is when the failure prompt comes: the address of the
    /// memory block it waits for, or nothing before the blocks. Set by the job's port.
    std::function<std::optional<int>()> BlockAt;

    /// Each transfer starts with the whole retries.
    void NewTransfer();

    /// A question was answered No: the message that says which (MultiAnsweredNo).
    const std::optional<std::string>& Refusal() const { return m_refusal; }
    /// The failure prompt was answered Cancel: the message that the radio stopped answering.
    const std::optional<std::string>& GaveUp() const { return m_gaveUp; }
    /// Every message shown with an OK button (the job's own and the transfer's), one line each,
    /// in order.
    const std::vector<std::string>& Statements() const { return m_statements; }
    /// One line of text of message (line breaks as spaces).
    std::string LineOf(const model::Message& message) const;
    const features::TextLookup& Text() const { return m_text; }

  private:
    features::TextLookup m_text;
    std::optional<std::string> m_password;
    int m_retries = 0;
    int m_retriesLeft = 0;
    int m_prompts = 0;
    std::optional<std::string> m_refusal;
    std::optional<std::string> m_gaveUp;
    std::vector<std::string> m_statements;
};

/// How a job over SettledQuestions ended, as the run's result (see above). job: nothing when the
/// job did not run to its end (the result is then Failed with the last statement shown). stopped:
/// the user stopped the job. The runner fills in port, description and seconds.
MultiRadioResult SettledResultOf(RadioJobKind kind, const std::optional<RadioJobResult>& job,
                                 const SettledQuestions& questions, bool stopped);

}  // namespace veloran::shell
