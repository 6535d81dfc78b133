#pragma once
/// A programmed radio as a dealer hands it over, for the simulated radio and for trying the
/// programs out: model ZT515, band 400 - 470 MHz, twelve named channels with tones and shifts and
/// the VFO, some optional features, DTMF codes, an embedded message and FM memories. It is built
/// from the built-in defaults through the same fields the screens edit, so every value is one a
/// radio accepts, and its memory image comes from EncodeImage.

#include "link/images.h"
#include "model/document.h"

namespace veloran::shell {

/// The sample radio's configuration as a document (untitled, not modified).
model::Document SampleRadioDocument();

/// The memory image (0x0000-0x12FF) a radio holding SampleRadioDocument has.
link::MemImage SampleRadioImage();

}  // namespace veloran::shell
