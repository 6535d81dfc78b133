#pragma once
/// The message of a write whose read-back differs from what was sent: the channel or setting and
/// the field held at each of the first differing addresses, with the address.
///
/// The tool names the fields as the data model does ("channel 17, TxOffset (address 0x0103)"), the
/// window as the screens label them ("channel 17, TX Offset (address 0x0103)"), both through the
/// places of link::PlaceOf and the language file's messages of the language in force.

#include <string>

#include "features/named_settings.h"
#include "link/verify.h"
#include "model/report.h"
#include "shell/document_diff.h"

namespace veloran::shell {

/// A place of the radio memory: "channel 5, RxFre", "VFO, TxTone", "SqlLevel",
/// "channel 9, whether it exists", "a byte no field uses". Several fields of one byte are joined
/// by "/".
std::string PlaceText(const link::MemoryPlace& place, DiffNames names,
                      const features::TextLookup& text);

/// VerifyDiffers (Critical) followed by the places of verify's first differences, each with its
/// address, "; " between them, and how many more bytes differ when not all are listed. A place
/// that spans several listed bytes (a frequency, a name) is named once, at its first address.
model::Message VerifyDiffersMessage(const link::VerifyResult& verify, DiffNames names,
                                    const features::TextLookup& text);

}  // namespace veloran::shell
