// Fuzz target for the transfer engine: random reply streams, timeouts and answers.
//
// Input layout: byte 0 chooses the kind and the session (echo, factory mode, a stored password,
// an echoing simulated cable); byte 1 the simulated radio's identity quirks. The rest is a program
// of operations, one byte each (with operands where noted):
//   0-3  deliver the simulated radio's next pending reply as it is
//   4    deliver it with one byte changed (operands: position, value)
//   5    deliver it cut short (operand: length)
//   6    deliver raw bytes (operand: count n, then n bytes)
//   7    the reply timer expires (ignored by the engine unless armed)
//   8    drop the pending reply
//   9    deliver the pending reply split in two (operand: cut position)
// Questions are answered from the next byte (0 negative, 1 positive, 2 Retry, 3 Yes, else Ok
// with a short password taken from the input).
// The engine must never crash, and its actions must keep their contract: an Ask or Finished ends
// an action list, progress stays within 0-100, nothing follows Finished, and a finished engine
// is idle.

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "link/sim_radio.h"
#include "link/transfer.h"

using namespace veloran::link;

namespace {

class Input {
  public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_pos >= m_size; }
    std::uint8_t Next() { return m_pos < m_size ? m_data[m_pos++] : 0; }

  private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

struct Runner {
    explicit Runner(Input& input) : In(input) {}

    Input& In;
    SimRadio Radio;
    LinkSession Session;
    Transfer Engine{Session};
    std::deque<Bytes> Pending;
    bool Finished = false;
    int LastProgress = 0;

    void Carry(Actions actions, int depth) {
        Check(depth < 64);
        for (std::size_t i = 0; i < actions.size(); ++i) {
            Check(!Finished);
            const Action& action = actions[i];
            const bool last = i + 1 == actions.size();
            if (const auto* send = std::get_if<Send>(&action)) {
                Check(!send->Bytes.empty());
                for (auto& delivery : Radio.Receive(send->Bytes)) {
                    Pending.push_back(std::move(delivery.Bytes));
                }
            } else if (const auto* progress = std::get_if<Progress>(&action)) {
                Check(progress->Percent >= 0 && progress->Percent <= 100);
                Check(progress->Percent == 0 || progress->Percent > LastProgress);
                LastProgress = progress->Percent;
            } else if (const auto* ask = std::get_if<Ask>(&action)) {
                Check(last);
                Carry(Engine.Handle(AnswerFor(*ask)), depth + 1);
            } else if (std::holds_alternative<veloran::link::Finished>(action)) {
                Check(last);
                Check(!Engine.Running());
                Finished = true;
            } else if (const auto* threshold = std::get_if<SetReceiveThreshold>(&action)) {
                Check(threshold->Bytes >= 1 && threshold->Bytes <= 64);
            }
        }
    }

    Answered AnswerFor(const Ask& ask) {
        const std::uint8_t choice = In.Next();
        switch (choice % 5) {
            case 0:
                return Answered{veloran::model::NegativeAnswer(ask.Message.Buttons), {}};
            case 1:
                return Answered{veloran::model::Answer::Ok, {}};
            case 2:
                return Answered{veloran::model::Answer::Retry, {}};
            case 3:
                return Answered{veloran::model::Answer::Yes, {}};
            default: {
                std::string text;
                const int n = In.Next() % 6;
                for (int k = 0; k < n; ++k) {
                    text.push_back(static_cast<char>(In.Next()));
                }
                return Answered{veloran::model::Answer::Ok, text};
            }
        }
    }

    Bytes TakePending() {
        if (Pending.empty()) {
            return {};
        }
        Bytes bytes = std::move(Pending.front());
        Pending.pop_front();
        return bytes;
    }

    void Deliver(Bytes bytes) {
        if (!bytes.empty()) {
            Carry(Engine.Handle(BytesReceived{std::move(bytes)}), 0);
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in(data, size);
    Runner run{in};
    const std::uint8_t setup = in.Next();
    const std::uint8_t quirks = in.Next();
    const auto kind = static_cast<OpKind>(1 + setup % 3);
    run.Session.EchoOff = (setup & 0x04) == 0;
    run.Session.Factory.FactoryMode = (setup & 0x08) != 0;
    if (setup & 0x10) {
        run.Session.ProgPassword = "pw";
    }
    run.Radio.EchoingCable = (setup & 0x20) != 0;
    if (setup & 0x40) {
        run.Radio.SetPassword("pw");
    }
    run.Radio.Identity.Model = (quirks & 0x01) ? "ZT515G" : "ZT515";
    run.Radio.Identity.BandCode = static_cast<std::uint8_t>(quirks & 0x0E);
    run.Radio.Identity.Version = (quirks & 0x10) ? "V100" : "V200";
    run.Radio.Identity.FeatureByte = static_cast<std::uint8_t>((quirks >> 5) & 0x07) << 1;

    run.Carry(run.Engine.Start(kind, DocumentFacts{"ZT515", 0x0A}), 0);
    int operations = 0;
    while (!run.Finished && !in.Empty() && operations++ < 100000) {
        const std::uint8_t op = in.Next() % 10;
        switch (op) {
            case 0:
            case 1:
            case 2:
            case 3:
                run.Deliver(run.TakePending());
                break;
            case 4: {
                Bytes bytes = run.TakePending();
                const std::uint8_t position = in.Next();
                const std::uint8_t value = in.Next();
                if (!bytes.empty()) {
                    bytes[position % bytes.size()] = value;
                }
                run.Deliver(std::move(bytes));
                break;
            }
            case 5: {
                Bytes bytes = run.TakePending();
                bytes.resize(std::min<std::size_t>(bytes.size(), in.Next() % 24));
                run.Deliver(std::move(bytes));
                break;
            }
            case 6: {
                Bytes bytes(in.Next() % 32);
                for (auto& b : bytes) {
                    b = in.Next();
                }
                run.Deliver(std::move(bytes));
                break;
            }
            case 7:
                run.Carry(run.Engine.Handle(ReplyTimerExpired{}), 0);
                break;
            case 8:
                run.TakePending();
                break;
            default: {
                Bytes bytes = run.TakePending();
                const std::size_t cut = bytes.empty() ? 0 : in.Next() % bytes.size();
                run.Deliver(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
                run.Deliver(Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(cut), bytes.end()));
                break;
            }
        }
    }
    if (!run.Finished) {
        // Whatever state the engine is in, Abort must end it.
        const Actions end = run.Engine.Abort();
        Check(end.empty() || std::holds_alternative<Finished>(end.back()));
        Check(!run.Engine.Running());
    }
    return 0;
}
