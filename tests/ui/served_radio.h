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
        radio.identity.model = "ZT515";
        radio.identity.bandCode = 0;
        radio.identity.version = "V200";
        radio.turnaroundMs = 0;
        radio.echoingCable = echoingCable;
        radio.mem.fill(0x00);
        radio.mem[0x1203] = 0x80;
        radio.testData.fill(0x11);
        pty = std::make_unique<platform::SimPty>(platform::SimRadioPeer(radio, false));
    }
    link::SimRadio radio;
    std::unique_ptr<platform::SimPty> pty;
};

}  // namespace veloran::uitest
