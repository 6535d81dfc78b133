#pragma once
/// A simulated radio inside the program, for trying the program without a radio: a
/// pseudo-terminal served on the event loop by the simulated radio (link/sim_radio.h), as
/// `veloran-cli sim` serves one in a process of its own. The program opens DevicePath() like any
/// serial device; the radio answers for as long as the object lives and keeps what is written to
/// it until then. It is not registered in the sim folder: other programs do not see it.
///
/// The radio is the programmed sample radio of shell/sample_radio.h (a ZT515 of the 400 - 470 MHz
/// band, version V200, without password or feature bits).

#include <QString>

#include "link/sim_radio.h"
#include "platform/sim_pty.h"

namespace veloran::platform {

class SimulatedRadio final {
  public:
    SimulatedRadio();
    SimulatedRadio(const SimulatedRadio&) = delete;
    SimulatedRadio& operator=(const SimulatedRadio&) = delete;

    /// Opens the pseudo-terminal; false (with ErrorText) when the system refuses.
    bool Start();
    bool IsRunning() const { return m_pty.IsOpen(); }
    /// The device to open, such as /dev/pts/7 (empty before Start).
    QString DevicePath() const { return m_pty.SlavePath(); }
    QString ErrorText() const { return m_pty.ErrorText(); }
    link::SimRadio& Radio() { return m_radio; }

  private:
    link::SimRadio m_radio;
    SimPty m_pty;
};

}  // namespace veloran::platform
