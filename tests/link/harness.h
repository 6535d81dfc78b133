#pragma once
// Runs the transfer engine against the simulated radio on a virtual clock: timer expiry fires
// when virtual time passes the armed deadline, so a run with a hundred timeouts takes no real
// time. Questions are answered from a script.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "link/sim_radio.h"
#include "link/transfer.h"

namespace veloran::link::testing {

class Harness {
    LinkSession m_ownSession;  // first, so that it exists before session refers to it

  public:
    explicit Harness(SimRadio& simRadio) : Harness(simRadio, m_ownSession) {}
    /// Runs the engine on a link session of the caller's (a radio session's).
    Harness(SimRadio& simRadio, LinkSession& linkSession)
        : Radio(simRadio), Session(linkSession), Engine(Session) {}

    SimRadio& Radio;
    LinkSession& Session;
    Transfer Engine;

    /// Answers consumed front to back; when they run out, questions get Cancel (No for Yes/No).
    std::deque<Answered> Script;
    /// Overrides the script when set.
    std::function<Answered(const Ask&)> Answerer;
    /// The radio takes a request only once its previous reply is out, as one that is slow to
    /// think is slow for each request in turn; otherwise it answers every request on its own
    /// clock, so replies to tries sent one after the other overlap.
    bool OneRequestAtATime = false;
    /// Start transfers with Transfer::StartUnconfirmed (no 9004 / 9005 asked).
    bool Unconfirmed = false;
    /// Asked before every event; when it answers true the user cancels (CancelRequested with
    /// cancelAskFirst) at that moment, before the event is delivered.
    std::function<bool()> CancelWhen;
    bool CancelAskFirst = false;

    // What happened.
    std::vector<Ask> Asks;
    std::vector<Bytes> Sent;
    std::vector<int> Progress;
    std::optional<link::Finished> Finished;
    std::int64_t Now = 0;    ///< virtual milliseconds
    int Timeouts = 0;        ///< expiries of the reply timer (armed for kWaitTimerMs)
    int QuietWaits = 0;      ///< expiries of a timer armed for any other time
    std::vector<int> Armed;  ///< every timer armed, in milliseconds, in order
    bool Stuck = false;      ///< nothing left to happen but no Finished

    /// Runs one transfer to its end (or maxEvents events).
    const std::optional<link::Finished>& Run(OpKind kind, const DocumentFacts& doc = {},
                                             int maxEvents = 200000) {
        Finished.reset();
        m_deadline.reset();
        m_queue.clear();
        m_radioBusyUntil = 0;
        Process(Unconfirmed ? Engine.StartUnconfirmed(kind, doc) : Engine.Start(kind, doc));
        for (int i = 0; i < maxEvents && !Finished; ++i) {
            if (CancelWhen && CancelWhen()) {
                Process(Engine.Handle(CancelRequested{CancelAskFirst}));
                continue;
            }
            const bool haveBytes = !m_queue.empty();
            if (!haveBytes && !m_deadline) {
                Stuck = true;
                break;
            }
            if (haveBytes && (!m_deadline || m_queue.begin()->first <= *m_deadline)) {
                auto node = m_queue.extract(m_queue.begin());
                Now = node.key();
                Process(Engine.Handle(BytesReceived{std::move(node.mapped())}));
            } else {
                Now = *m_deadline;
                m_deadline.reset();
                ++(m_armedMs == kWaitTimerMs ? Timeouts : QuietWaits);
                Process(Engine.Handle(ReplyTimerExpired{}));
            }
        }
        return Finished;
    }

    /// The message numbers of the questions asked (-1 for a literal text, -2 for the password
    /// dialog), in order.
    std::vector<int> AskedIds() const {
        std::vector<int> ids;
        for (const auto& ask : Asks) {
            if (ask.Question == Question::Password) {
                ids.push_back(-2);
            } else {
                const int id = ask.Message.FirstId();
                ids.push_back(id == 0 ? -1 : id);
            }
        }
        return ids;
    }

    /// How many frames sent start with the given bytes.
    int CountSent(const Bytes& prefix) const {
        int n = 0;
        for (const auto& frame : Sent) {
            if (frame.size() >= prefix.size() &&
                std::equal(prefix.begin(), prefix.end(), frame.begin())) {
                ++n;
            }
        }
        return n;
    }

  private:
    Answered Answer(const Ask& ask) {
        if (Answerer) {
            return Answerer(ask);
        }
        if (!Script.empty()) {
            Answered a = Script.front();
            Script.pop_front();
            return a;
        }
        return Answered{model::NegativeAnswer(ask.Message.Buttons), {}};
    }

    void Process(Actions actions) {
        for (auto& action : actions) {
            if (auto* send = std::get_if<Send>(&action)) {
                Sent.push_back(send->Bytes);
                const std::int64_t heard =
                    OneRequestAtATime ? std::max(Now, m_radioBusyUntil) : Now;
                for (auto& delivery : Radio.Receive(send->Bytes)) {
                    const std::int64_t at = heard + delivery.DelayMs;
                    m_radioBusyUntil = std::max(m_radioBusyUntil, at);
                    m_queue.emplace(at, std::move(delivery.Bytes));
                }
            } else if (auto* arm = std::get_if<ArmReplyTimer>(&action)) {
                m_deadline = Now + arm->Milliseconds;
                m_armedMs = arm->Milliseconds;
                Armed.push_back(arm->Milliseconds);
            } else if (std::holds_alternative<StopReplyTimer>(action)) {
                m_deadline.reset();
            } else if (auto* ask = std::get_if<Ask>(&action)) {
                Asks.push_back(*ask);
                Process(Engine.Handle(Answer(*ask)));
            } else if (auto* step = std::get_if<link::Progress>(&action)) {
                Progress.push_back(step->Percent);
            } else if (auto* done = std::get_if<link::Finished>(&action)) {
                Finished = *done;
                m_queue.clear();  // the port is closed
                m_deadline.reset();
            }
        }
    }

    std::optional<std::int64_t> m_deadline;
    int m_armedMs = kWaitTimerMs;
    std::int64_t m_radioBusyUntil = 0;
    std::multimap<std::int64_t, Bytes> m_queue;
};

inline Answered Ok() {
    return Answered{model::Answer::Ok, {}};
}
inline Answered Cancel() {
    return Answered{model::Answer::Cancel, {}};
}
inline Answered Yes() {
    return Answered{model::Answer::Yes, {}};
}
inline Answered No() {
    return Answered{model::Answer::No, {}};
}
inline Answered Password(std::string text) {
    return Answered{model::Answer::Ok, std::move(text)};
}

}  // namespace veloran::link::testing
