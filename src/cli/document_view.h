#pragma once
/// How the tool prints a document: as one JSON object keyed by the data model's field names, or
/// as text for a person.

#include <nlohmann/json.hpp>
#include <ostream>

#include "model/document.h"

namespace veloran::cli {

/// The whole document as JSON: every field of the radio image by its name (text fields as their
/// text value in the escaped form of model/text_escape.h, so bytes of 0x80 and above come out as
/// \xHH and the JSON stays valid UTF-8; ChList holds the used slots in slot order), then
/// CurModel, FreBandText, the band limits and the five-point adjustment frequencies.
nlohmann::ordered_json DocumentToJson(const model::Document& doc);

/// The document as text: model and band, the channel table, FM memories, settings, DTMF and the
/// embedded message; texts in the escaped form, as in the JSON.
void PrintDocument(const model::Document& doc, std::ostream& out);

}  // namespace veloran::cli
