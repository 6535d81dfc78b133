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
        : radio(simRadio), session(linkSession), engine(session) {}

    SimRadio& radio;
    LinkSession& session;
    Transfer engine;

    /// Answers consumed front to back; when they run out, questions get Cancel (No for Yes/No).
    std::deque<Answered> script;
    /// Overrides the script when set.
    std::function<Answered(const Ask&)> answerer;
    /// The radio takes a request only once its previous reply is out, as one that is slow to
    /// think is slow for each request in turn; otherwise it answers every request on its own
    /// clock, so replies to tries sent one after the other overlap.
    bool oneRequestAtATime = false;
    /// Start transfers with Transfer::StartUnconfirmed (no 9004 / 9005 asked).
    bool unconfirmed = false;
    /// Asked before every event; when it answers true the user cancels (CancelRequested with
    /// cancelAskFirst) at that moment, before the event is delivered.
    std::function<bool()> cancelWhen;
    bool cancelAskFirst = false;

    // What happened.
    std::vector<Ask> asks;
    std::vector<Bytes> sent;
    std::vector<int> progress;
    std::optional<Finished> finished;
    std::int64_t now = 0;    ///< virtual milliseconds
    int timeouts = 0;        ///< expiries of the reply timer (armed for kWaitTimerMs)
    int quietWaits = 0;      ///< expiries of a timer armed for any other time
    std::vector<int> armed;  ///< every timer armed, in milliseconds, in order
    bool stuck = false;      ///< nothing left to happen but no Finished

    /// Runs one transfer to its end (or maxEvents events).
    const std::optional<Finished>& Run(OpKind kind, const DocumentFacts& doc = {},
                                       int maxEvents = 200000) {
        finished.reset();
        m_deadline.reset();
        m_queue.clear();
        m_radioBusyUntil = 0;
        Process(unconfirmed ? engine.StartUnconfirmed(kind, doc) : engine.Start(kind, doc));
        for (int i = 0; i < maxEvents && !finished; ++i) {
            if (cancelWhen && cancelWhen()) {
                Process(engine.Handle(CancelRequested{cancelAskFirst}));
                continue;
            }
            const bool haveBytes = !m_queue.empty();
            if (!haveBytes && !m_deadline) {
                stuck = true;
                break;
            }
            if (haveBytes && (!m_deadline || m_queue.begin()->first <= *m_deadline)) {
                auto node = m_queue.extract(m_queue.begin());
                now = node.key();
                Process(engine.Handle(BytesReceived{std::move(node.mapped())}));
            } else {
                now = *m_deadline;
                m_deadline.reset();
                ++(m_armedMs == kWaitTimerMs ? timeouts : quietWaits);
                Process(engine.Handle(ReplyTimerExpired{}));
            }
        }
        return finished;
    }

    /// The message numbers of the questions asked (-1 for a literal text, -2 for the password
    /// dialog), in order.
    std::vector<int> AskedIds() const {
        std::vector<int> ids;
        for (const auto& ask : asks) {
            if (ask.question == Question::Password) {
                ids.push_back(-2);
            } else {
                const int id = ask.message.FirstId();
                ids.push_back(id == 0 ? -1 : id);
            }
        }
        return ids;
    }

    /// How many frames sent start with the given bytes.
    int CountSent(const Bytes& prefix) const {
        int n = 0;
        for (const auto& frame : sent) {
            if (frame.size() >= prefix.size() &&
                std::equal(prefix.begin(), prefix.end(), frame.begin())) {
                ++n;
            }
        }
        return n;
    }

  private:
    Answered Answer(const Ask& ask) {
        if (answerer) {
            return answerer(ask);
        }
        if (!script.empty()) {
            Answered a = script.front();
            script.pop_front();
            return a;
        }
        return Answered{model::NegativeAnswer(ask.message.buttons), {}};
    }

    void Process(Actions actions) {
        for (auto& action : actions) {
            if (auto* send = std::get_if<Send>(&action)) {
                sent.push_back(send->bytes);
                const std::int64_t heard =
                    oneRequestAtATime ? std::max(now, m_radioBusyUntil) : now;
                for (auto& delivery : radio.Receive(send->bytes)) {
                    const std::int64_t at = heard + delivery.delayMs;
                    m_radioBusyUntil = std::max(m_radioBusyUntil, at);
                    m_queue.emplace(at, std::move(delivery.bytes));
                }
            } else if (auto* arm = std::get_if<ArmReplyTimer>(&action)) {
                m_deadline = now + arm->milliseconds;
                m_armedMs = arm->milliseconds;
                armed.push_back(arm->milliseconds);
            } else if (std::holds_alternative<StopReplyTimer>(action)) {
                m_deadline.reset();
            } else if (auto* ask = std::get_if<Ask>(&action)) {
                asks.push_back(*ask);
                Process(engine.Handle(Answer(*ask)));
            } else if (auto* step = std::get_if<Progress>(&action)) {
                progress.push_back(step->percent);
            } else if (auto* done = std::get_if<Finished>(&action)) {
                finished = *done;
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
