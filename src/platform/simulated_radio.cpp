#include "platform/simulated_radio.h"

#include "model/document.h"
#include "shell/sample_radio.h"

namespace veloran::platform {

SimulatedRadio::SimulatedRadio() : m_pty(SimRadioPeer(m_radio, false)) {
    const model::Document doc = shell::SampleRadioDocument();
    m_radio.Mem = shell::SampleRadioImage();
    m_radio.Identity.Model = doc.CurModel;
    m_radio.Identity.BandCode = static_cast<std::uint8_t>(model::BandCodeOf(doc.Band.FreBandText));
    // A radio keeps its feature byte in its memory too; a read takes it from there.
    m_radio.Mem[0x12FC] = m_radio.Identity.FeatureByte;
}

bool SimulatedRadio::Start() {
    return m_pty.IsOpen() || m_pty.Open();
}

}  // namespace veloran::platform
