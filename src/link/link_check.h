#pragma once
/// The first-run link check ("Initial Setup"): proves that a radio answers on the chosen port
/// by sending the entry frame and waiting for its acknowledge. A pure state machine like the
/// transfer engine: the window opens the port, feeds received bytes and timer expiries, and
/// carries out the actions (Send, ArmReplyTimer, StopReplyTimer, SetReceiveThreshold of
/// transfer.h). It also holds the port-list rules of the check and of the port dialog.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "link/transfer.h"

namespace veloran::link {

/// Repeats of the entry frame after the first send before the check gives up.
inline constexpr int kLinkCheckRepeats = 3;
/// The end timer between the acknowledge and closing the window, in milliseconds.
inline constexpr int kLinkCheckEndTimerMs = 100;
/// The refresh period of the port lists, in milliseconds.
inline constexpr int kPortListRefreshMs = 1000;
/// The fixed texts of the check.
inline constexpr std::string_view kCannotOpenPortText = "Cannot Open Communication Port.";
inline constexpr std::string_view kCommunicationErrorText = "Communication Error!";
/// Choices of the port dialog: COM1 to COM16.
inline constexpr int kPortDialogChoices = 16;

/// What follows a step of the check, besides its actions.
struct LinkCheckStep {
    link::Actions Actions;  ///< Send / ArmReplyTimer / StopReplyTimer / SetReceiveThreshold
    /// The radio answered: clear IsFirstRun, start the end timer (kLinkCheckEndTimerMs); when it
    /// fires, store PortNo and close the window (which closes the port).
    bool Answered = false;
    /// No answer after the first send and kLinkCheckRepeats repeats: show
    /// kCommunicationErrorText; the window stays open for another try.
    bool Failed = false;
};

class LinkCheck {
  public:
    /// echoOff is the run's EchoOff (LinkSession::EchoOff); the check toggles it as a transfer
    /// does.
    explicit LinkCheck(bool& echoOff) : m_echoOff(echoOff) {}

    /// "&OK" with the port opened: the attempt counter starts at 0 and the entry frame is sent.
    LinkCheckStep Start();
    /// Bytes from the port, in any split. Taken as the port's receive event would take them: once
    /// 3 + EchoLen bytes are waiting, all of them; the check succeeds when their last three are
    /// the entry acknowledge (echoed bytes in front do not matter).
    LinkCheckStep Received(std::span<const std::uint8_t> bytes);
    /// The 150 ms link timer expired.
    LinkCheckStep TimerExpired();

    bool Waiting() const { return m_waiting; }
    int Attempts() const { return m_attempts; }

  private:
    void SendEntry(LinkCheckStep& step);

    bool& m_echoOff;
    bool m_waiting = false;
    int m_attempts = 0;
    std::size_t m_threshold = 3;
    Bytes m_pending;
};

/// The entry of the check's port list to select for PortNo: the entry "COM" + PortNo, else the
/// first entry; nothing for an empty list or a PortNo of 0 or less.
std::optional<std::size_t> SelectPortEntry(const std::vector<std::string>& ports, int portNo);

/// PortNo after a selection in the check's list: the entry's number; 1 with no selection.
int PortNoOfSelection(const std::vector<std::string>& ports, std::optional<std::size_t> entry);

/// The port dialog's enabled choices (index k-1 for COMk): every port of the list whose number
/// lies in 1..16; a port above 16 enables nothing.
std::array<bool, kPortDialogChoices> PortDialogChoices(const std::vector<std::string>& ports);

}  // namespace veloran::link
