#pragma once
// A simulated radio served on the test's event loop through a pseudo-terminal, as the window's
// radio commands meet one.

#include <memory>

#include "link/sim_radio.h"
#include "platform/sim_pty.h"

namespace veloran::uitest {

/// A radio of the band of a new document (400 - 470 MHz) that answers at once and holds another
/// document's image, with test data of its own. Open() its pty before use.
struct ServedRadio {
    explicit ServedRadio(bool echoingCable = false) {
        Radio.Identity.Model = "ZT515";
        Radio.Identity.BandCode = 0;
        Radio.Identity.Version = "V200";
        Radio.TurnaroundMs = 0;
        Radio.EchoingCable = echoingCable;
        Radio.Mem.fill(0x00);
        Radio.Mem[0x1203] = 0x80;
        Radio.TestData.fill(0x11);
        Pty = std::make_unique<platform::SimPty>(platform::SimRadioPeer(Radio, false));
    }
    link::SimRadio Radio;
    std::unique_ptr<platform::SimPty> Pty;
};

}  // namespace veloran::uitest
