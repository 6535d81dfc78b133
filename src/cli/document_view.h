#pragma once
/// How the tool prints a document: as one JSON object keyed by the data model's field names, or
/// as text for a person.

#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "features/named_settings.h"
#include "model/document.h"

namespace veloran::cli {

/// The key of the JSON's format version, and the version this program writes. A reader takes
/// every version up to its own; each later version only adds keys.
inline constexpr std::string_view kJsonSchemaKey = "schema";
inline constexpr int kJsonSchema = 1;

/// The whole document as JSON, enough to give back the record byte for byte:
/// - "schema": the format version (kJsonSchema);
/// - every field of the radio image by its name, in record order (text fields as their text value
///   in the escaped form of model/text_escape.h, so bytes of 0x80 and above come out as \xHH and
///   the JSON stays valid UTF-8; ChList holds the used slots in slot order);
/// - CurModel, FreBandText, FreLowLimit, FreHighLimit and AdjustFre (the five-point adjustment
///   frequencies): derived from ModelInfo, shown for reading;
/// - "UnusedSlots": the slots from ChCount on whose bytes differ from a blank slot, each with its
///   "Slot" index and its fields;
/// - "TextBytes": for each text field whose bytes are not its text value padded with spaces (one
///   NUL after the text, bytes after a NUL), the field's JSON path ("$.ChList[0].IdCode") and all
///   its bytes in the escaped form.
nlohmann::ordered_json DocumentToJson(const model::Document& doc);

/// Why a JSON text was refused: where (a JSON path such as "$.ChList[3].RxTone", "$" for the
/// whole text), the message number, and the values of its placeholders (expected type, range,
/// position).
struct JsonRefusal {
    std::string Path;
    int MessageId = 0;
    std::vector<std::string> Args;
    int ValueId = 0;  ///< when set, the text of this message is the last value
};

/// The radio image a JSON text of DocumentToJson stands for (any schema up to kJsonSchema).
/// Refused, with the first offending value: text that is not JSON (msg::JsonNotJson, detail the
/// byte position); a key that is not a field (JsonUnknownKey); a value of the wrong JSON type
/// (JsonWrongType, detail the expected type); a number outside its field (JsonOutOfRange: i16
/// -32768..32767, u8 0..255, ChCount 1..129, a slot ChCount..128); a missing field
/// (JsonMissingKey); a text longer than its field (JsonTextTooLong); a bad escape
/// (JsonBadEscape); ChList not holding ChCount entries or a list of the wrong length
/// (JsonCountMismatch); a key given twice in one object (JsonKeyRepeated); a derived key or a
/// TextBytes entry that does not agree with the fields (JsonNotMatching); a newer schema
/// (JsonSchemaNewer); a slot given twice (JsonSlotRepeated).
std::optional<model::RadioData> RadioDataFromJson(std::string_view text, JsonRefusal& refusal);

/// The document as text: model and band, the channel table, FM memories, settings, DTMF and the
/// embedded message; texts in the escaped form, as in the JSON. The settings blocks are walked by
/// their field rows (features/field_schema.h), under the names and with the stored values of the
/// data model; the headings and the text's own words are messages in the language of text.
void PrintDocument(const model::Document& doc, const features::TextLookup& text, std::ostream& out);

}  // namespace veloran::cli
