#pragma once
/// The differences between two documents as the screens show them: model and band, every named
/// radio-wide setting (the options, DTMF, message and FM screens' fields), the fields no screen
/// edits (spare fields, test frequencies), and the channels by number with their fields under
/// the data model's names and their values as the channel grid and dialog show them.
///
/// Channels are matched by number, so slot order never counts; texts are compared by their text
/// value, so the two empty forms of a field are equal. A line is rendered
/// "ch 5 RxFre: 435.12500 → 435.13750"; a channel present in one document only gives one line
/// "ch 7: missing → 435.00000" with the receive frequency of the channel that exists.

#include <string>
#include <vector>

#include "features/named_settings.h"
#include "model/document.h"

namespace veloran::shell {

/// One difference: the field (a setting's name, "ch 5 RxFre", "ch 7" for a whole channel) and its
/// value in the first and in the second document, as shown: language-file texts looked up and put
/// in as they are, texts of the image's text fields (names, codes, lines, the model and band) in
/// the escaped form of model::EscapeText, so that every line is valid UTF-8 without control
/// characters whatever bytes the image holds.
struct DiffLine {
    std::string What;
    std::string Before;
    std::string After;
    bool operator==(const DiffLine&) const = default;
};

/// How the lines name the fields: as the data model does (the tool, whose get and set take the
/// same names: "ch 1 RxFre", "SqlLevel", "EmbMsgLine0"), or as the screens label them (the
/// window: "Channel 1 RX Frequency", "Squelch Level", "Line 1"; features/field_labels.h). Fields
/// that no screen shows keep their data model names either way.
enum class DiffNames { DataModel, Screen };

/// Every difference of b from a, in this order: CurModel, FreBandText, the named settings in the
/// screens' order, the unnamed fields, then the channels 1..128 and the VFO by number, each
/// channel's fields in record order. Empty when the documents are equal. text looks up message
/// numbers (the list entries, the labels, "ch" and "missing" of the lines).
///
/// The FM memories and the test frequencies are compared by what a write sends for them
/// (link::EncodeImage): texts that encode alike, such as a blank text and 00000000 of a memory, a
/// blank test frequency and FFFFFFFF, or any text of a memory not in use, are equal; so are the
/// PF1 settings of two ZT515G documents, for which a write sends the model's fixed setting. So a
/// document and its own round trip through the radio image are equal.
std::vector<DiffLine> DiffDocuments(const model::Document& a, const model::Document& b,
                                    const features::TextLookup& text,
                                    DiffNames names = DiffNames::DataModel);

/// "what: before → after", as message 28022 puts it.
std::string DiffLineText(const DiffLine& line, const features::TextLookup& text);

}  // namespace veloran::shell
