#pragma once
/// How the tool prints a document: as one JSON object keyed by the data model's field names, or
/// as text for a person.

#include <nlohmann/json.hpp>
#include <ostream>

#include "model/document.h"

namespace veloran::cli {

/// The whole document as JSON: every field of the radio image by its name (text fields as their
/// text value; ChList holds the used slots in slot order), then CurModel, FreBandText,
/// the band limits and the five-point adjustment frequencies.
nlohmann::ordered_json DocumentToJson(const model::Document& doc);

/// The document as text: model and band, the channel table, FM memories, settings, DTMF and the
/// embedded message.
void PrintDocument(const model::Document& doc, std::ostream& out);

}  // namespace veloran::cli
