// Reading a document back from the JSON that show --json prints.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <set>
#include <type_traits>
#include <vector>

#include "channels/channel_entry.h"
#include "cli/document_view.h"
#include "codec/message_ids.h"
#include "model/layout.h"
#include "model/text_escape.h"

namespace veloran::cli {

namespace {

using nlohmann::json;
namespace layout = model::layout;

/// Keys of the top level that are not fields of the record.
constexpr std::string_view kDerivedKeys[] = {"CurModel", "FreBandText", "FreLowLimit",
                                             "FreHighLimit", "AdjustFre"};
// Names the top-level list of channel slots past ChCount. Each entry is a channel record plus the
// number of its slot in Slot.
constexpr std::string_view kUnusedSlotsKey = "UnusedSlots";
// Names the top-level object whose keys are the JSON paths of text fields, such as
// "$.ChList[0].Name". Each value gives that field's exact bytes, which are used when they show the
// same text.
constexpr std::string_view kTextBytesKey = "TextBytes";

/// Reads the text through a pointer, noting how far the parser has read: the parser's events do
/// not say where they happen.
class CountingIterator {
  public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    // A default-made iterator has null pointers and must not be dereferenced.
    CountingIterator() = default;
    CountingIterator(const char* at, const char* begin, std::size_t* read)
        : m_at(at), m_begin(begin), m_read(read) {}
    // Each read records how many bytes have been read so far, the current one included.
    // Dereferencing the byte at offset 4 sets the count to 5.
    const char& operator*() const {
        *m_read = static_cast<std::size_t>(m_at - m_begin) + 1;
        return *m_at;
    }
    CountingIterator& operator++() {
        ++m_at;
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator before = *this;
        ++m_at;
        return before;
    }
    // Only the position is compared, so the end iterator matches whatever counter it was given.
    bool operator==(const CountingIterator& other) const { return m_at == other.m_at; }

  private:
    const char* m_at = nullptr;
    const char* m_begin = nullptr;
    std::size_t* m_read = nullptr;
};

/// The line and the column of the byte at offset in text, both counted from 1.
std::vector<std::string> Place(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    const std::string_view before = text.substr(0, offset);
    const auto lineStart = before.rfind('\n');
    const std::size_t line =
        static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t column =
        lineStart == std::string_view::npos ? offset : offset - lineStart - 1;
    return {std::to_string(line + 1), std::to_string(column + 1)};
}

/// A first pass over the text that only checks it: it names the JSON path and the place of the
/// first syntax error, of a number too large for a number, and of a key given twice in one object
/// (where the parser itself would let the last one win silently).
class JsonCheck : public json::json_sax_t {
  public:
    // Only a view of the text is kept, so the text must outlive the check.
    explicit JsonCheck(std::string_view text) : m_text(text) {}

    /// True when the text is sound; otherwise refusal says why.
    bool Run(JsonRefusal& refusal) {
        // Both iterators share m_read, so the count always shows how far the parser has read.
        CountingIterator first(m_text.data(), m_text.data(), &m_read);
        CountingIterator last(m_text.data() + m_text.size(), m_text.data(), &m_read);
        // sax_parse stops at the first handler that returns false; that handler has already stored
        // m_refusal.
        json::sax_parse(first, last, this);
        if (m_refusal) {
            refusal = *m_refusal;
            return false;
        }
        return true;
    }

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override { return Open(true); }
    bool start_array(std::size_t) override { return Open(false); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    // The key is stored on the frame before the repeat check, so the refusal's path ends in the
    // repeated key.
    bool key(string_t& name) override {
        if (m_frames.empty()) {
            return true;
        }
        Frame& top = m_frames.back();
        top.Key = name;
        if (!top.Keys.insert(name).second) {
            // The parser has just read the key's closing quote.
            const std::size_t end = m_read;
            const std::size_t quoted = name.size() + 2;
            std::vector<std::string> args = Place(m_text, end >= quoted ? end - quoted : 0);
            args.insert(args.begin(), name);
            m_refusal = JsonRefusal{Path(), msg::JsonKeyRepeated, std::move(args)};
            return false;
        }
        return true;
    }
    bool parse_error(std::size_t position, const std::string& lastToken,
                     const nlohmann::detail::exception& error) override {
        // The place of a number too large is where it begins; of a syntax error, the character
        // at which the parser found it.
        std::size_t at = position > 0 ? position - 1 : 0;
        int id = msg::JsonNotJson;
        std::string value;
        // Error 406 is the library's number that will not fit. Its place is found by counting back
        // over lastToken: a 25-digit token read up to position 30 starts at offset 5, column 6.
        if (error.id == 406) {
            at = position >= lastToken.size() ? position - lastToken.size() : 0;
            id = msg::JsonNumberTooLarge;
            value = lastToken;
        } else {
            // The parser's own description of the fault, without its code and place, which are
            // given here in the program's own words (the parser's words for a fault of another
            // kind stand whole).
            value = error.what();
            // The parser's prefix is removed only from a parse error that contains ": ". Any other
            // error's text is kept whole.
            const auto colon = value.find(": ");
            if (value.find("parse error") != std::string::npos && colon != std::string::npos) {
                value.erase(0, colon + 2);
            }
        }
        std::vector<std::string> args = Place(m_text, at);
        args.push_back(value);
        // Path(true) names the list element being read when the parse failed, not the last element
        // that was complete.
        m_refusal = JsonRefusal{Path(true), id, std::move(args)};
        return false;
    }

  private:
    // For an object, Key is the last key read and Keys holds every key seen in it. For an array,
    // Index is the last complete element, starting at -1 before the first.
    struct Frame {
        bool Object = false;
        std::string Key;
        long Index = -1;
        std::set<std::string, std::less<>> Keys;
    };
    bool Value() {
        CountElement();
        return true;
    }
    // A container counts as an element of its parent list before its own frame is pushed, so the
    // parent's index names it.
    bool Open(bool object) {
        CountElement();
        m_frames.push_back({object, {}, -1, {}});
        return true;
    }
    bool Close() {
        if (!m_frames.empty()) {
            m_frames.pop_back();
        }
        return true;
    }
    // Only arrays count elements; an object's position is given by its Key.
    void CountElement() {
        if (!m_frames.empty() && !m_frames.back().Object) {
            ++m_frames.back().Index;
        }
    }
    /// The path of the value being read; with pending, the innermost list's next element (the
    /// one that failed) rather than its last complete one.
    std::string Path(bool pending = false) const {
        std::string path = "$";
        for (std::size_t i = 0; i < m_frames.size(); ++i) {
            const Frame& frame = m_frames[i];
            if (frame.Object) {
                path += frame.Key.empty() ? "" : "." + frame.Key;
            } else {
                const long index =
                    pending && i + 1 == m_frames.size() ? frame.Index + 1 : frame.Index;
                path += "[" + std::to_string(std::max(index, 0L)) + "]";
            }
        }
        return path;
    }

    std::string_view m_text;
    std::size_t m_read = 0;
    std::vector<Frame> m_frames;
    std::optional<JsonRefusal> m_refusal;
};

// The library's own type names, such as "string" or "number", are the words shown in wrong-type
// messages.
std::string TypeName(const json& value) {
    return value.type_name();
}

// Only the first failure is kept: after it, Fail returns false without touching the refusal.
// refusal and textBytes are held by reference and must outlive the reader.
class JsonReader {
  public:
    JsonReader(JsonRefusal& refusal, const json& textBytes)
        : m_refusal(refusal), m_textBytes(textBytes) {}

    bool Fail(const std::string& path, int messageId, std::vector<std::string> args = {},
              int valueId = 0) {
        if (!m_failed) {
            m_refusal = {path, messageId, std::move(args), valueId};
            m_failed = true;
        }
        return false;
    }
    bool Failed() const { return m_failed; }

    /// A whole number within lo..hi.
    bool ReadNumber(const json& value, const std::string& path, std::int64_t lo, std::int64_t hi,
                    std::int64_t& out) {
        if (!value.is_number_integer()) {
            return Fail(path, msg::JsonWrongType, {"integer", TypeName(value)});
        }
        // The range is shown as written in the message, such as "0..255".
        const std::string range = std::to_string(lo) + ".." + std::to_string(hi);
        if (value.is_number_unsigned() &&
            value.get<std::uint64_t>() >
                static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return Fail(path, msg::JsonOutOfRange, {value.dump(), range});
        }
        const auto number = value.get<std::int64_t>();
        if (number < lo || number > hi) {
            return Fail(path, msg::JsonOutOfRange, {std::to_string(number), range});
        }
        out = number;
        return true;
    }

    // Each field type is read its own way. int16_t and uint8_t take the limits of their type,
    // -32768..32767 and 0..255. Fixed texts go to ReadText. std::array needs exactly its size, and
    // elements are read in order with "[i]" added to the path. Anything else is read as a record
    // that allows no extra keys.
    template <class T>
    bool Read(const json& value, const std::string& path, T& out) {
        if constexpr (std::is_same_v<T, std::int16_t> || std::is_same_v<T, std::uint8_t>) {
            std::int64_t number = 0;
            if (!ReadNumber(value, path, std::numeric_limits<T>::min(),
                            std::numeric_limits<T>::max(), number)) {
                return false;
            }
            out = static_cast<T>(number);
            return true;
        } else if constexpr (layout::IsFixedText<T>::value) {
            return ReadText(value, path, out);
        } else if constexpr (layout::IsStdArray<T>::value) {
            if (!value.is_array()) {
                return Fail(path, msg::JsonWrongType, {"array", TypeName(value)});
            }
            if (value.size() != out.size()) {
                return Fail(path, msg::JsonCountMismatch,
                            {std::to_string(out.size()), std::to_string(value.size())});
            }
            for (std::size_t i = 0; i < out.size(); ++i) {
                if (!Read(value[i], path + "[" + std::to_string(i) + "]", out[i])) {
                    return false;
                }
            }
            return true;
        } else {
            return ReadRecord(value, path, out, {});
        }
    }

    /// A record: every field required, no other key than those and the keys in extra.
    template <class Rec>
    bool ReadRecord(const json& value, const std::string& path, Rec& out,
                    const std::set<std::string, std::less<>>& extra) {
        if (!value.is_object()) {
            return Fail(path, msg::JsonWrongType, {"object", TypeName(value)});
        }
        std::set<std::string, std::less<>> names;
        Rec::VisitFields(out,
                         [&](std::string_view name, std::size_t, auto&) { names.emplace(name); });
        for (const auto& item : value.items()) {
            if (!names.contains(item.key()) && !extra.contains(item.key())) {
                return Fail(path + "." + item.key(), msg::JsonUnknownKey, {item.key()});
            }
        }
        bool ok = true;
        // VisitFields always visits every field, so ok makes the visits after a failure do
        // nothing.
        Rec::VisitFields(out, [&](std::string_view name, std::size_t, auto& field) {
            if (!ok) {
                return;
            }
            const std::string fieldPath = path + "." + std::string(name);
            const auto it = value.find(name);
            if (it == value.end()) {
                ok = Fail(fieldPath, msg::JsonMissingKey, {std::string(name)});
                return;
            }
            ok = Read(*it, fieldPath, field);
        });
        return ok;
    }

    /// Keys of TextBytes that no text field took.
    std::optional<std::string> UnusedTextBytesKey() const {
        for (const auto& item : m_textBytes.items()) {
            if (!m_usedTextBytes.contains(item.key())) {
                return item.key();
            }
        }
        return std::nullopt;
    }

  private:
    // The escaped string is unescaped and may hold at most N bytes. If TextBytes has an entry for
    // this path, that entry must hold exactly N bytes and show the same text, and it then replaces
    // the field whole, bytes past the text included. With N=12, "ABC" needs a 12-byte entry whose
    // Text() is "ABC".
    template <std::size_t N>
    bool ReadText(const json& value, const std::string& path, model::FixedText<N>& out) {
        if (!value.is_string()) {
            return Fail(path, msg::JsonWrongType, {"string", TypeName(value)});
        }
        const auto bytes = model::UnescapeText(value.get<std::string>());
        if (!bytes) {
            return Fail(path, msg::JsonBadEscape);
        }
        if (bytes->size() > N) {
            return Fail(path, msg::JsonTextTooLong,
                        {std::to_string(bytes->size()), std::to_string(N)});
        }
        out.Set(*bytes);
        const auto raw = m_textBytes.find(path);
        if (raw == m_textBytes.end()) {
            return true;
        }
        // The entry is marked as used as soon as it is found, so a faulty entry is reported with
        // its own fault, not as a stray key.
        m_usedTextBytes.insert(path);
        const std::string rawPath = "$." + std::string(kTextBytesKey) + "[\"" + path + "\"]";
        if (!raw->is_string()) {
            return Fail(rawPath, msg::JsonWrongType, {"string", TypeName(*raw)});
        }
        const auto rawBytes = model::UnescapeText(raw->get<std::string>());
        if (!rawBytes) {
            return Fail(rawPath, msg::JsonBadEscape);
        }
        if (rawBytes->size() != N) {
            return Fail(rawPath, msg::JsonTextBytesLength,
                        {std::to_string(rawBytes->size()), std::to_string(N)});
        }
        model::FixedText<N> exact;
        std::copy(rawBytes->begin(), rawBytes->end(), exact.Bytes.begin());
        if (exact.Text() != out.Text()) {
            return Fail(rawPath, msg::JsonNotMatching, {path});
        }
        out = exact;
        return true;
    }

    JsonRefusal& m_refusal;
    const json& m_textBytes;
    std::set<std::string, std::less<>> m_usedTextBytes;
    bool m_failed = false;
};

/// A used channel slot holds what a channel can hold: a number 1..129 that no other slot has,
/// and fields within what the record can hold (channels::CheckChannelRecord).
bool CheckChannel(JsonReader& reader, const std::string& path, const model::ChInfo& ch,
                  std::set<int>& numbers) {
    if (ch.ChNo < 1 || ch.ChNo > model::kVfoChNo) {
        return reader.Fail(path + ".ChNo", msg::JsonOutOfRange,
                           {std::to_string(ch.ChNo), "1.." + std::to_string(model::kVfoChNo)});
    }
    if (!numbers.insert(ch.ChNo).second) {
        return reader.Fail(path + ".ChNo", msg::JsonChannelNumberTaken, {std::to_string(ch.ChNo)});
    }
    const auto fault = channels::CheckChannelRecord(ch);
    if (!fault) {
        return true;
    }
    const std::string fieldPath = path + "." + fault->Field;
    if (fault->Number) {
        return reader.Fail(fieldPath, msg::JsonOutOfRange,
                           {std::to_string(fault->Value),
                            std::to_string(fault->Low) + ".." + std::to_string(fault->High)});
    }
    std::string held;
    // The fault gives only a field name, so the fields are visited to find the text that field
    // holds.
    model::ChInfo::VisitFields(ch, [&](std::string_view name, std::size_t, const auto& field) {
        if constexpr (layout::IsFixedText<std::decay_t<decltype(field)>>::value) {
            if (name == fault->Field) {
                held = field.Text();
            }
        }
    });
    return reader.Fail(fieldPath, msg::JsonOutOfRange, {"\"" + model::EscapeText(held) + "\""},
                       fault->AllowedId);
}

}  // namespace

// The checks run in this order: syntax and repeated keys; parsing; schema number; the TextBytes
// type; unknown top-level keys; the fields other than ChList; DataVersion; ChCount; the used
// slots; UnusedSlots; stray TextBytes keys; the derived keys. The first failure returns nullopt
// with refusal filled.
std::optional<model::RadioData> RadioDataFromJson(std::string_view text, JsonRefusal& refusal) {
    JsonCheck check(text);
    if (!check.Run(refusal)) {
        return std::nullopt;
    }
    json root;
    try {
        root = json::parse(text.begin(), text.end());
    } catch (const json::exception& error) {
        std::vector<std::string> args = Place(text, 0);
        args.emplace_back(error.what());
        refusal = {"$", msg::JsonNotJson, std::move(args)};
        return std::nullopt;
    }

    const json emptyObject = json::object();
    // The probe has an empty TextBytes, which is enough for the checks made before the real
    // TextBytes object is known.
    JsonReader probe(refusal, emptyObject);
    if (!root.is_object()) {
        probe.Fail("$", msg::JsonWrongType, {"object", TypeName(root)});
        return std::nullopt;
    }
    const auto schema = root.find(kJsonSchemaKey);
    if (schema == root.end()) {
        probe.Fail("$." + std::string(kJsonSchemaKey), msg::JsonMissingKey,
                   {std::string(kJsonSchemaKey)});
        return std::nullopt;
    }
    std::int64_t schemaNumber = 0;
    // The schema must be at least 1. A number newer than kJsonSchema is refused; any older one is
    // read with the present layout.
    if (!probe.ReadNumber(*schema, "$." + std::string(kJsonSchemaKey), 1,
                          std::numeric_limits<std::int64_t>::max(), schemaNumber)) {
        return std::nullopt;
    }
    if (schemaNumber > kJsonSchema) {
        probe.Fail("$." + std::string(kJsonSchemaKey), msg::JsonSchemaNewer,
                   {std::to_string(schemaNumber), std::to_string(kJsonSchema)});
        return std::nullopt;
    }
    const auto textBytesIt = root.find(kTextBytesKey);
    // A missing TextBytes counts as an empty object, so every text field is then taken from its
    // escaped string alone.
    const json& textBytes = textBytesIt == root.end() ? emptyObject : *textBytesIt;
    if (!textBytes.is_object()) {
        probe.Fail("$." + std::string(kTextBytesKey), msg::JsonWrongType,
                   {"object", TypeName(textBytes)});
        return std::nullopt;
    }

    JsonReader reader(refusal, textBytes);
    model::RadioData data;
    // Everything but ChList as a record; the channel list holds only the used slots.
    std::set<std::string, std::less<>> extra{
        std::string(kJsonSchemaKey), std::string(kUnusedSlotsKey), std::string(kTextBytesKey)};
    for (auto key : kDerivedKeys) {
        extra.emplace(key);
    }
    bool ok = true;
    // Unknown top-level keys are refused before any field is read, so such a key is reported even
    // when a field would also fail.
    for (const auto& item : root.items()) {
        if (!extra.contains(item.key())) {
            bool known = false;
            // ChList is among the visited fields, so its key counts as known here even though it
            // is read later.
            model::RadioData::VisitFields(data, [&](std::string_view name, std::size_t, auto&) {
                known = known || name == item.key();
            });
            if (!known) {
                reader.Fail("$." + item.key(), msg::JsonUnknownKey, {item.key()});
                return std::nullopt;
            }
        }
    }
    // ChList is skipped here because its length depends on ChCount, which is checked only after
    // this pass.
    model::RadioData::VisitFields(data, [&](std::string_view name, std::size_t, auto& field) {
        if (!ok || name == "ChList") {
            return;
        }
        const std::string path = "$." + std::string(name);
        const auto it = root.find(name);
        if (it == root.end()) {
            ok = reader.Fail(path, msg::JsonMissingKey, {std::string(name)});
            return;
        }
        ok = reader.Read(*it, path, field);
    });
    if (!ok) {
        return std::nullopt;
    }
    // Only this program's data version is accepted. The text is escaped in the message so that odd
    // bytes stay visible.
    if (data.DataVersion.Text() != model::kProgramDataVersion) {
        reader.Fail("$.DataVersion", msg::JsonOutOfRange,
                    {"\"" + model::EscapeText(data.DataVersion.Text()) + "\"",
                     std::string(model::kProgramDataVersion)});
        return std::nullopt;
    }
    if (data.ChCount < 1 || data.ChCount > static_cast<int>(model::kChannelSlots)) {
        reader.Fail("$.ChCount", msg::JsonOutOfRange,
                    {std::to_string(data.ChCount), "1.." + std::to_string(model::kChannelSlots)});
        return std::nullopt;
    }
    const auto channels = root.find("ChList");
    if (channels == root.end()) {
        reader.Fail("$.ChList", msg::JsonMissingKey, {"ChList"});
        return std::nullopt;
    }
    if (!channels->is_array()) {
        reader.Fail("$.ChList", msg::JsonWrongType, {"array", TypeName(*channels)});
        return std::nullopt;
    }
    // ChList holds exactly the used slots 0..ChCount-1. Slots from ChCount upward come only from
    // UnusedSlots.
    if (channels->size() != static_cast<std::size_t>(data.ChCount)) {
        reader.Fail("$.ChList", msg::JsonCountMismatch,
                    {std::to_string(data.ChCount), std::to_string(channels->size())});
        return std::nullopt;
    }
    std::set<int> numbers;
    for (std::size_t slot = 0; slot < channels->size(); ++slot) {
        const std::string path = "$.ChList[" + std::to_string(slot) + "]";
        // The reference is taken before Read fills the slot, so CheckChannel sees the values just
        // read.
        const model::ChInfo& ch = data.ChList[slot];
        if (!reader.Read((*channels)[slot], path, data.ChList[slot]) ||
            !CheckChannel(reader, path, ch, numbers)) {
            return std::nullopt;
        }
    }

    // UnusedSlots may be left out. Each entry's Slot must lie in ChCount..kChannelSlots-1 and may
    // appear only once. The rest of the entry is read as a whole channel record. Slots that are
    // not listed keep what a default model::RadioData holds.
    const auto unused = root.find(kUnusedSlotsKey);
    if (unused != root.end()) {
        const std::string listPath = "$." + std::string(kUnusedSlotsKey);
        if (!unused->is_array()) {
            reader.Fail(listPath, msg::JsonWrongType, {"array", TypeName(*unused)});
            return std::nullopt;
        }
        std::set<std::int64_t> slotsSeen;
        for (std::size_t i = 0; i < unused->size(); ++i) {
            const std::string path = listPath + "[" + std::to_string(i) + "]";
            const json& entry = (*unused)[i];
            if (!entry.is_object()) {
                reader.Fail(path, msg::JsonWrongType, {"object", TypeName(entry)});
                return std::nullopt;
            }
            const auto slotIt = entry.find("Slot");
            if (slotIt == entry.end()) {
                reader.Fail(path + ".Slot", msg::JsonMissingKey, {"Slot"});
                return std::nullopt;
            }
            std::int64_t slot = 0;
            if (!reader.ReadNumber(*slotIt, path + ".Slot", data.ChCount,
                                   static_cast<std::int64_t>(model::kChannelSlots) - 1, slot)) {
                return std::nullopt;
            }
            if (!slotsSeen.insert(slot).second) {
                reader.Fail(path + ".Slot", msg::JsonSlotRepeated, {std::to_string(slot)});
                return std::nullopt;
            }
            if (!reader.ReadRecord(entry, path, data.ChList[static_cast<std::size_t>(slot)],
                                   {"Slot"})) {
                return std::nullopt;
            }
        }
    }
    // This check comes last because only now has every text field had its chance to take its
    // TextBytes entry.
    if (const auto stray = reader.UnusedTextBytesKey()) {
        reader.Fail("$." + std::string(kTextBytesKey) + "[\"" + *stray + "\"]", msg::JsonUnknownKey,
                    {*stray});
        return std::nullopt;
    }

    // The derived keys must say what the fields say: a changed CurModel is not taken silently.
    model::Document doc;
    doc.Working = data;
    model::SilentReporter silent;
    model::ApplyModelInfo(doc, silent);
    doc.AdjustFre = model::DefaultAdjustFrequencies(doc.Band.FreBandText);
    const nlohmann::ordered_json shown = DocumentToJson(doc);
    for (auto key : kDerivedKeys) {
        const auto given = root.find(key);
        // The printed value is converted to the unordered json type so that both sides of the
        // comparison are the same type.
        if (given != root.end() && json(shown[std::string(key)]) != *given) {
            reader.Fail("$." + std::string(key), msg::JsonNotMatching, {"ModelInfo"});
            return std::nullopt;
        }
    }
    // data is returned only when every check has passed; refusal is filled only when one fails.
    return data;
}

}  // namespace veloran::cli
