#pragma once
/// The labels the screens give the fields of the data model, in the language in force.
///
/// The tool's get, set and diff name a field as the data model does ("RxFre", "SqlLevel",
/// "EmbMsgLine0"); the window names the same field as its screen labels it ("RX Frequency",
/// "Squelch Level", "Line 1"). One table maps the one to the other: a channel field to the grid's
/// column heading, or the channel dialog's label for the fields only the dialog edits; a
/// radio-wide setting to its label in the tables of the Optional Features and DTMF presenters, an
/// embedded message line to the message screen's line label, an FM memory to the FM screen's
/// caption and row number, a DTMF code memory to the auto-dial memory label and its number.
/// Fields that no screen shows (spare fields, step flags, test frequencies) have no label.

#include <string>
#include <string_view>

#include "features/named_settings.h"

namespace veloran::features {

/// The label of a channel field named as in model::ChInfo ("RxFre", "TxTone", "IdCode", ...);
/// "TxDir/TxOffset" is the transmit frequency, or the transmit offset when offset is set. Empty
/// for a field that no screen shows.
std::string ChannelFieldLabel(std::string_view field, const TextLookup& text, bool offset = false);

/// The label of a radio-wide setting named as SettingNames() names it ("SqlLevel", "PttIdBot",
/// "DtmfMem3", "EmbMsgLine0", "RadioFre5", ...), or of the document's "CurModel" and
/// "FreBandText". Empty for a name that no screen labels.
std::string SettingLabel(std::string_view name, const TextLookup& text);

}  // namespace veloran::features
