#include "channels/channel_csv.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "codec/message_ids.h"
#include "codec/number.h"
#include "codec/report.h"
#include "codec/tone.h"

namespace veloran::channels {

namespace {

using model::ChInfo;

constexpr std::int64_t kTenHzPerMhz = 100000;
/// Largest value a frequency or shift column is taken with before it is rounded to 10 Hz: far
/// beyond every band, small enough to stay exact in 64 bits.
constexpr double kMaxMhz = 100000.0;
constexpr std::size_t kNameLength = 5;

std::string_view Trim(std::string_view text) {
    const std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) {
        return {};
    }
    const std::size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

/// Stored digits (8 for a frequency, 7 for a shift) as 10 Hz; nullopt for blank, "FFFFFFFF" or
/// any other non-digit text.
std::optional<std::int64_t> StoredTenHz(std::string_view stored) {
    const std::string_view text = Trim(stored);
    if (text.empty()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

bool IsCtcss(int code) {
    return code >= 1 && code <= codec::kCtcssCount;
}
bool IsDcs(int code) {
    return code >= codec::kFirstDcsNormal && code < codec::kToneCount;
}
bool IsDcsInverted(int code) {
    return code >= codec::kFirstDcsInverted && code < codec::kToneCount;
}
/// Position (0..115) of a DCS code in the DCS list, whatever its polarity.
int DcsIndex(int code) {
    return IsDcsInverted(code) ? code - codec::kFirstDcsInverted : code - codec::kFirstDcsNormal;
}

std::string CtcssText(int code) {
    const int tenths = codec::CtcssTenthsHz()[static_cast<std::size_t>(code - 1)];
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

/// The kind of tone a column holds.
bool IsCtcssColumn(int column) {
    return column == kCsvRToneFreq || column == kCsvCToneFreq;
}

/// True when a tone mode states a channel's tones exactly.
bool ModeFits(const CsvToneMode& mode, int tx, int rx) {
    auto sideFits = [](int column, int code) {
        if (column == kCsvNoColumn) {
            return code == 0;
        }
        return IsCtcssColumn(column) ? IsCtcss(code) : IsDcs(code);
    };
    if (!sideFits(mode.txColumn, tx) || !sideFits(mode.rxColumn, rx)) {
        return false;
    }
    // One column for both sides: the same tone (a DCS code may differ in polarity only).
    if (mode.txColumn != kCsvNoColumn && mode.txColumn == mode.rxColumn) {
        return IsCtcss(tx) ? tx == rx : DcsIndex(tx) == DcsIndex(rx);
    }
    return true;
}

void Note(std::vector<CsvNote>* notes, int line, int chNo, int column, int messageId,
          std::string detail) {
    if (notes != nullptr) {
        notes->push_back(CsvNote{line, chNo, std::string(kCsvColumnNames[column]), messageId,
                                 std::move(detail)});
    }
}

/// The name a row's Name becomes: a-z upper-cased, 0-9, A-Z and blanks kept, everything else
/// (a UTF-8 character as a whole) dropped, then cut to 5 characters.
std::string RadioName(std::string_view given) {
    std::string name;
    for (std::size_t i = 0; i < given.size() && name.size() < kNameLength; ++i) {
        char c = given[i];
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == ' ') {
            name += c;
        }
    }
    const std::size_t end = name.find_last_not_of(' ');
    name.resize(end == std::string::npos ? 0 : end + 1);
    return name;
}

// ---- reading one row ----------------------------------------------------------------------------

class RowReader {
  public:
    RowReader(const CsvRecord& record, const CsvHeader& header, CsvRowResult& result)
        : m_record(record), m_header(header), m_result(result) {}

    bool Has(int column) const { return m_header.index[column] != kCsvNoColumn; }

    /// The field of a column as it stands; empty when the column or the field is missing.
    std::string_view RawField(int column) const {
        const int index = m_header.index[column];
        if (index == kCsvNoColumn || static_cast<std::size_t>(index) >= m_record.fields.size()) {
            return {};
        }
        return m_record.fields[static_cast<std::size_t>(index)];
    }
    /// The field without surrounding blanks.
    std::string_view Field(int column) const { return Trim(RawField(column)); }

    void Refuse(int column, int messageId, std::string_view detail) {
        m_result.refusals.push_back(CsvRefusal{m_record.line, std::string(kCsvColumnNames[column]),
                                               messageId, std::string(detail)});
    }
    void AddNote(int chNo, int column, int messageId, std::string detail) {
        Note(&m_result.notes, m_record.line, chNo, column, messageId, std::move(detail));
    }

    /// A non-negative MHz value of a column in 10 Hz; refuses a missing or malformed value.
    /// `exact` tells whether the value was a whole number of 10 Hz.
    std::optional<std::int64_t> Mhz(int column, bool& exact) {
        const std::string_view text = Field(column);
        if (text.empty()) {
            Refuse(column, msg::CsvValueMissing, {});
            return std::nullopt;
        }
        const auto value = codec::ParseNumber(text);
        if (!value) {
            Refuse(column, msg::CsvNotANumber, text);
            return std::nullopt;
        }
        if (*value < 0 || *value > kMaxMhz) {
            return -1;  // outside every band; the caller refuses it
        }
        const double units = *value * static_cast<double>(kTenHzPerMhz);
        const std::int64_t rounded = codec::RoundHalfEven(units);
        exact = std::fabs(units - static_cast<double>(rounded)) < 1e-6;
        return rounded;
    }

    /// A CTCSS tone code (1..50) from a column; refuses a malformed value or a tone not offered.
    std::optional<std::int16_t> Ctcss(int column) {
        const std::string_view text = Field(column);
        if (text.empty()) {
            Refuse(column, msg::CsvValueMissing, {});
            return std::nullopt;
        }
        const auto value = codec::ParseNumber(text);
        if (!value) {
            Refuse(column, msg::CsvNotANumber, text);
            return std::nullopt;
        }
        // A tone of the list, written with at most one decimal (88.5, 88.50, 100).
        const double tenths = *value * 10;
        const auto& tones = codec::CtcssTenthsHz();
        const auto it = std::abs(tenths) < 1e5 && std::fabs(tenths - std::round(tenths)) < 1e-6
                            ? std::find(tones.begin(), tones.end(), std::lround(tenths))
                            : tones.end();
        const int code = static_cast<int>(it - tones.begin()) + 1;
        if (!IsCtcss(code)) {
            Refuse(column, msg::CsvToneNotOffered, text);
            return std::nullopt;
        }
        return static_cast<std::int16_t>(code);
    }

    /// A DCS code's position in the DCS list from a column ("023", also "23" as a spreadsheet
    /// leaves it); refuses a malformed value or a code not offered.
    std::optional<int> Dcs(int column) {
        const std::string_view text = Field(column);
        if (text.empty()) {
            Refuse(column, msg::CsvValueMissing, {});
            return std::nullopt;
        }
        if (text.size() > 3 ||
            !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            Refuse(column, msg::CsvNotANumber, text);
            return std::nullopt;
        }
        const std::string padded = std::string(3 - text.size(), '0') + std::string(text);
        const auto& codes = codec::DcsCodes();
        const auto it = std::find(codes.begin(), codes.end(), padded);
        if (it == codes.end()) {
            Refuse(column, msg::CsvDcsNotOffered, text);
            return std::nullopt;
        }
        return static_cast<int>(it - codes.begin());
    }

    /// Looks text up in a table by its text (without regard to case); refuses it when absent.
    template <class Table, class Pred>
    const typename Table::value_type* Lookup(const Table& table, int column, std::string_view text,
                                             Pred accept) {
        for (const auto& entry : table) {
            if (accept(entry) && EqualNoCase(entry.text, text)) {
                return &entry;
            }
        }
        Refuse(column, msg::CsvValueNotOffered, text);
        return nullptr;
    }

  private:
    const CsvRecord& m_record;
    const CsvHeader& m_header;
    CsvRowResult& m_result;
};

/// The Tone column and its tone columns into the channel's two tone codes.
void ReadTones(RowReader& row, CsvChannel& ch) {
    const std::string_view toneText = row.Field(kCsvTone);
    std::string_view crossText;
    if (EqualNoCase(toneText, "Cross")) {
        crossText = row.Field(kCsvCrossMode);
        if (crossText.empty()) {
            crossText = kCsvNeutralCross;
        }
    }
    const CsvToneMode* mode = nullptr;
    for (const auto& entry : kCsvToneModes) {
        if (EqualNoCase(entry.tone, toneText) && EqualNoCase(entry.cross, crossText)) {
            mode = &entry;
            break;
        }
    }
    if (mode == nullptr) {
        const bool crossWrong = !crossText.empty();
        row.Refuse(crossWrong ? kCsvCrossMode : kCsvTone, msg::CsvValueNotOffered,
                   crossWrong ? crossText : toneText);
        return;
    }

    const bool usesDcs = (mode->txColumn != kCsvNoColumn && !IsCtcssColumn(mode->txColumn)) ||
                         (mode->rxColumn != kCsvNoColumn && !IsCtcssColumn(mode->rxColumn));
    std::string_view polarity = kCsvNeutralPolarity;
    if (usesDcs && !row.Field(kCsvDtcsPolarity).empty()) {
        polarity = row.Field(kCsvDtcsPolarity);
        const bool valid =
            polarity.size() == 2 && std::all_of(polarity.begin(), polarity.end(), [](char c) {
                return c == 'N' || c == 'R' || c == 'n' || c == 'r';
            });
        if (!valid) {
            row.Refuse(kCsvDtcsPolarity, msg::CsvValueNotOffered, polarity);
            polarity = kCsvNeutralPolarity;
        }
    }

    // One tone per side; a DCS code takes its side's polarity letter.
    auto side = [&](int column, char polarityLetter) -> std::optional<std::int16_t> {
        if (column == kCsvNoColumn) {
            return std::int16_t{0};
        }
        if (IsCtcssColumn(column)) {
            return row.Ctcss(column);
        }
        // Files with the older header carry one DCS code for both sides.
        if (column == kCsvRxDtcsCode && !row.Has(kCsvRxDtcsCode)) {
            column = kCsvDtcsCode;
        }
        const auto index = row.Dcs(column);
        if (!index) {
            return std::nullopt;
        }
        const bool inverted = polarityLetter == 'R' || polarityLetter == 'r';
        return static_cast<std::int16_t>(
            (inverted ? codec::kFirstDcsInverted : codec::kFirstDcsNormal) + *index);
    };
    const auto tx = side(mode->txColumn, polarity[0]);
    std::optional<std::int16_t> rx;
    if (mode->rxColumn != mode->txColumn || mode->txColumn == kCsvNoColumn) {
        rx = side(mode->rxColumn, polarity[1]);
    } else if (tx) {
        // TSQL and DTCS: one column for both sides, read once; DCS takes the receive polarity.
        const bool inverted = polarity[1] == 'R' || polarity[1] == 'r';
        rx = IsCtcss(*tx) ? *tx
                          : static_cast<std::int16_t>(
                                (inverted ? codec::kFirstDcsInverted : codec::kFirstDcsNormal) +
                                DcsIndex(*tx));
    }
    if (tx && rx) {
        ch.txTone = *tx;
        ch.rxTone = *rx;
    }
}

/// The Power column: a level's name, or a watt text matched to the nearest nominal level.
void ReadPower(RowReader& row, CsvChannel& ch) {
    const std::string_view text = row.Field(kCsvPower);
    if (text.empty()) {
        return;
    }
    for (const auto& entry : kCsvPowerTable) {
        if (EqualNoCase(entry.text, text)) {
            ch.txPower = entry.power;
            return;
        }
    }
    if (EqualNoCase(text, "Med") || EqualNoCase(text, "Medium") || EqualNoCase(text, "Middle")) {
        ch.txPower = 1;
        return;
    }
    std::string_view number = text;
    if (!number.empty() && (number.back() == 'W' || number.back() == 'w')) {
        number = Trim(number.substr(0, number.size() - 1));
    }
    const auto watts = codec::ParseNumber(number);
    if (!watts || *watts < 0) {
        row.Refuse(kCsvPower, msg::CsvValueNotOffered, text);
        return;
    }
    const CsvPowerEntry* nearest = &kCsvPowerTable.front();
    for (const auto& entry : kCsvPowerTable) {
        if (std::fabs(entry.watts - *watts) < std::fabs(nearest->watts - *watts)) {
            nearest = &entry;
        }
    }
    ch.txPower = nearest->power;
    if (std::fabs(nearest->watts - *watts) > 1e-9) {
        row.AddNote(ch.chNo, kCsvPower, msg::CsvNotePower,
                    std::string(text) + " -> " + std::string(nearest->text));
    }
}

/// Where the write path's grid alignment (StepAlignChannel) puts a value in 10 Hz counted from
/// `from`: kept when it lies on the 5 kHz or the 6.25 kHz grid, else moved down onto the 5 kHz
/// grid. Worked out here in whole numbers, since the check pass runs it for every row.
std::int64_t OnRaster(std::int64_t value, std::int64_t from) {
    constexpr std::int64_t k5 = 500;
    constexpr std::int64_t k625 = 625;
    const std::int64_t d = value - from;
    return (d % k5 == 0 || d % k625 == 0) ? value : value - d % k5;
}

/// Notes where the frequencies the channel will hold (moved onto the 5 kHz / 6.25 kHz raster)
/// differ from what the row gave.
void NoteStoredFrequencies(RowReader& row, const CsvChannel& ch, std::int64_t bandLow, bool rxExact,
                           bool txExact, std::int64_t txGiven, bool split) {
    const std::int64_t rx = OnRaster(ch.rxFre, bandLow);
    if (rx != ch.rxFre || !rxExact) {
        row.AddNote(ch.chNo, kCsvFrequency, msg::CsvNoteFrequency,
                    std::string(row.Field(kCsvFrequency)) + " -> " + CsvMhzText(rx));
    }
    if (ch.txDir == 0) {
        return;
    }
    const std::int64_t shift = OnRaster(ch.txShift, 0);
    const std::int64_t tx = ch.txDir == 1 ? rx - shift : rx + shift;
    if (tx != txGiven || !txExact) {
        row.AddNote(ch.chNo, kCsvOffset, msg::CsvNoteFrequency,
                    std::string(row.Field(kCsvOffset)) + " -> " + CsvMhzText(split ? tx : shift));
    }
}

/// "Line 5, column Tone: reason" or "Channel 7: reason": the place with or without a column.
std::string PlaceText(int plainId, int columnId, int number, const std::string& column,
                      const std::string& reason, const CsvMessageText& text) {
    const std::string place = std::to_string(number);
    return column.empty() ? codec::FillArgs(text(plainId), {place, reason})
                          : codec::FillArgs(text(columnId), {place, column, reason});
}

}  // namespace

std::string CsvReasonText(int messageId, const std::string& detail, const CsvMessageText& text) {
    return codec::FillArgs(text(messageId), {detail});
}

std::string CsvRefusalText(const CsvRefusal& refusal, const CsvMessageText& text) {
    return PlaceText(msg::CsvLinePlace, msg::CsvLineColumnPlace, refusal.line, refusal.column,
                     CsvReasonText(refusal.messageId, refusal.detail, text), text);
}

std::string CsvNoteText(const CsvNote& note, const CsvMessageText& text) {
    const std::string reason = CsvReasonText(note.messageId, note.detail, text);
    return note.line != 0 ? PlaceText(msg::CsvLinePlace, msg::CsvLineColumnPlace, note.line,
                                      note.column, reason, text)
                          : PlaceText(msg::CsvChannelPlace, msg::CsvChannelColumnPlace, note.chNo,
                                      note.column, reason, text);
}

std::string CsvMhzText(std::int64_t tenHz) {
    const bool negative = tenHz < 0;
    const std::int64_t magnitude = negative ? -tenHz : tenHz;
    std::string fraction = std::to_string((magnitude % kTenHzPerMhz) * 10);
    fraction.insert(0, 6 - fraction.size(), '0');
    return (negative ? "-" : "") + std::to_string(magnitude / kTenHzPerMhz) + "." + fraction;
}

CsvHeader ReadCsvHeader(const CsvRecord& record) {
    CsvHeader header;
    header.index.fill(kCsvNoColumn);
    for (std::size_t i = 0; i < record.fields.size(); ++i) {
        const std::string_view name = Trim(record.fields[i]);
        for (int column = 0; column < kCsvColumnCount; ++column) {
            if (header.index[column] == kCsvNoColumn &&
                EqualNoCase(kCsvColumnNames[column], name)) {
                header.index[column] = static_cast<int>(i);
            }
        }
    }
    return header;
}

std::string_view CsvStepText(std::int64_t rx, int freStep) {
    const bool known = freStep >= 0 && freStep < static_cast<int>(kCsvStepTable.size());
    const CsvStepEntry& document = kCsvStepTable[known ? static_cast<std::size_t>(freStep) : 0];
    if (known && rx % document.tenHz == 0) {
        return document.text;
    }
    for (const CsvStepEntry& step : kCsvFallbackSteps) {
        if (rx % step.tenHz == 0) {
            return step.text;
        }
    }
    return document.text;
}

std::vector<std::string> ToCsvRow(const ChInfo& ch, int freStep, std::vector<CsvNote>* notes) {
    const auto rx = StoredTenHz(ch.RxFre.Raw());
    if (!rx || ch.RxFre.Text() == "FFFFFFFF") {
        return {};
    }
    std::vector<std::string> row(kCsvColumnCount);
    const int chNo = ch.ChNo;
    row[kCsvLocation] = std::to_string(chNo);

    std::string name = ch.ChName.Text();
    bool replaced = false;
    for (char& c : name) {
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) {
            c = '?';
            replaced = true;
        }
    }
    if (replaced) {
        Note(notes, 0, chNo, kCsvName, msg::CsvNoteNameBytes, name);
    }
    row[kCsvName] = ProtectCsvCell(name);
    row[kCsvFrequency] = CsvMhzText(*rx);

    // Duplex and Offset: the shift as the layout states it; transmit inhibit wins over it.
    const std::int64_t shift = StoredTenHz(ch.TxOffset.Raw()).value_or(0);
    const bool shifted = ch.TxDir == 1 || ch.TxDir == 2;
    if (ch.TxInhibit != 0) {
        row[kCsvDuplex] = "off";
        row[kCsvOffset] = CsvMhzText(0);
        if (shifted) {
            Note(notes, 0, chNo, kCsvOffset, msg::CsvNoteShiftNotWritten,
                 (ch.TxDir == 1 ? "-" : "+") + CsvMhzText(shift));
        }
    } else {
        row[kCsvDuplex] = shifted ? (ch.TxDir == 1 ? "-" : "+") : "";
        row[kCsvOffset] = CsvMhzText(shifted ? shift : 0);
    }

    // Tones: the first (shortest) mode that states them exactly; unused columns neutral.
    const int tx = ch.TxTone;
    const int rxTone = ch.RxTone;
    row[kCsvRToneFreq] = kCsvNeutralCtcss;
    row[kCsvCToneFreq] = kCsvNeutralCtcss;
    row[kCsvDtcsCode] = kCsvNeutralDcs;
    row[kCsvDtcsPolarity] = kCsvNeutralPolarity;
    row[kCsvRxDtcsCode] = kCsvNeutralDcs;
    row[kCsvCrossMode] = kCsvNeutralCross;
    const int txCode = (IsCtcss(tx) || IsDcs(tx)) ? tx : 0;
    const int rxCode = (IsCtcss(rxTone) || IsDcs(rxTone)) ? rxTone : 0;
    for (const auto& mode : kCsvToneModes) {
        if (!ModeFits(mode, txCode, rxCode)) {
            continue;
        }
        row[kCsvTone] = mode.tone;
        if (!mode.cross.empty()) {
            row[kCsvCrossMode] = mode.cross;
        }
        auto put = [&row](int column, int code) {
            if (column == kCsvNoColumn) {
                return;
            }
            row[column] =
                IsCtcss(code)
                    ? CtcssText(code)
                    : std::string(codec::DcsCodes()[static_cast<std::size_t>(DcsIndex(code))]);
        };
        put(mode.txColumn, txCode);
        put(mode.rxColumn, rxCode);
        row[kCsvDtcsPolarity] =
            std::string{IsDcsInverted(txCode) ? 'R' : 'N', IsDcsInverted(rxCode) ? 'R' : 'N'};
        break;
    }

    for (const auto& entry : kCsvModeTable) {
        if (entry.spacing == ch.ChSpacing) {
            row[kCsvMode] = entry.text;
            if (!entry.exact) {
                Note(notes, 0, chNo, kCsvMode, msg::CsvNoteSpacing, {});
            }
        }
    }
    row[kCsvTStep] = CsvStepText(*rx, freStep);
    for (const auto& entry : kCsvSkipTable) {
        if (entry.scanSkip == (ch.ScanSkip != 0 ? 1 : 0)) {
            row[kCsvSkip] = entry.text;
        }
    }
    for (const auto& entry : kCsvPowerTable) {
        if (entry.power == ch.TxPower) {
            row[kCsvPower] = entry.text;
        }
    }
    return row;
}

CsvRowResult FromCsvRow(const CsvRecord& record, const CsvHeader& header,
                        const codec::BandState& band, int chNo) {
    CsvRowResult result;
    RowReader row(record, header, result);
    CsvChannel ch;

    // Location.
    if (chNo != 0) {
        ch.chNo = chNo;
        if (!IsMemoryChannel(chNo)) {
            row.Refuse(kCsvLocation, msg::CsvNoSuchLocation, std::to_string(chNo));
        }
    } else {
        const std::string_view text = row.Field(kCsvLocation);
        const auto value = codec::ParseNumber(text);
        if (text.empty()) {
            row.Refuse(kCsvLocation, msg::CsvValueMissing, {});
        } else if (!value || *value != std::trunc(*value)) {
            row.Refuse(kCsvLocation, msg::CsvNotANumber, text);
        } else if (*value < 1 || *value > model::kMaxMemoryChannel) {
            row.Refuse(kCsvLocation, msg::CsvNoSuchLocation, text);
        } else {
            ch.chNo = static_cast<int>(*value);
        }
    }

    // Leading blanks are part of a name (an empty first name box stores one).
    // A name written as text for spreadsheets (ProtectCsvCell) loses its apostrophe first.
    const std::string_view nameText = UnprotectCsvCell(row.RawField(kCsvName));
    ch.name = RadioName(nameText);
    if (ch.name != nameText.substr(0, nameText.find_last_not_of(" \t") + 1)) {
        row.AddNote(ch.chNo, kCsvName, msg::CsvNoteName, std::string(nameText) + " -> " + ch.name);
    }

    // Frequency, Duplex and Offset.
    const std::int64_t low = codec::RoundHalfEven(band.FreLowLimit * kTenHzPerMhz);
    const std::int64_t high = codec::RoundHalfEven(band.FreHighLimit * kTenHzPerMhz);
    auto inBand = [&](std::int64_t f) { return f >= low && f <= high; };
    bool rxExact = true;
    const auto rx = row.Mhz(kCsvFrequency, rxExact);
    if (rx && !inBand(*rx)) {
        row.Refuse(kCsvFrequency, msg::CsvOutOfBand, row.Field(kCsvFrequency));
    }
    const bool rxValid = rx && inBand(*rx);
    if (rxValid) {
        ch.rxFre = *rx;
    }

    const std::string_view duplexText = row.Field(kCsvDuplex);
    const auto* duplex =
        row.Lookup(kCsvDuplexTable, kCsvDuplex, duplexText, [](const auto&) { return true; });
    bool txExact = true;
    std::int64_t txGiven = ch.rxFre;
    if (duplex != nullptr) {
        switch (duplex->duplex) {
            case CsvDuplex::Simplex:
                break;
            case CsvDuplex::Off:
                ch.txInhibit = true;
                break;
            case CsvDuplex::Plus:
            case CsvDuplex::Minus: {
                const auto offset = row.Mhz(kCsvOffset, txExact);
                if (offset && *offset < 0) {
                    row.Refuse(kCsvOffset, msg::CsvOutOfBand, row.Field(kCsvOffset));
                } else if (offset && rxValid) {
                    const bool minus = duplex->duplex == CsvDuplex::Minus;
                    txGiven = minus ? *rx - *offset : *rx + *offset;
                    if (!inBand(txGiven)) {
                        row.Refuse(kCsvOffset, msg::CsvOutOfBand, row.Field(kCsvOffset));
                    } else {
                        ch.txDir = minus ? 1 : 2;
                        ch.txShift = *offset;
                    }
                }
                break;
            }
            case CsvDuplex::Split: {
                const auto tx = row.Mhz(kCsvOffset, txExact);
                if (tx && !inBand(*tx)) {
                    row.Refuse(kCsvOffset, msg::CsvOutOfBand, row.Field(kCsvOffset));
                } else if (tx && rxValid) {
                    txGiven = *tx;
                    ch.txDir = *tx > *rx ? 2 : *tx < *rx ? 1 : 0;
                    ch.txShift = *tx > *rx ? *tx - *rx : *rx - *tx;
                }
                break;
            }
        }
    }

    ReadTones(row, ch);

    const std::string_view modeText = row.Field(kCsvMode);
    if (!modeText.empty()) {
        const auto* mode = row.Lookup(kCsvModeTable, kCsvMode, modeText,
                                      [](const CsvModeEntry& entry) { return entry.exact; });
        if (mode != nullptr) {
            ch.chSpacing = mode->spacing;
        }
    }

    const std::string_view skipText = row.Field(kCsvSkip);
    if (EqualNoCase(skipText, "P")) {
        row.AddNote(ch.chNo, kCsvSkip, msg::CsvNotePriorityScan, std::string(skipText));
    } else if (const auto* skip = row.Lookup(kCsvSkipTable, kCsvSkip, skipText,
                                             [](const auto&) { return true; })) {
        ch.scanSkip = skip->scanSkip;
    }

    ReadPower(row, ch);

    if (result.refusals.empty()) {
        NoteStoredFrequencies(row, ch, low, rxExact, txExact, txGiven,
                              duplex != nullptr && duplex->duplex == CsvDuplex::Split);
        result.channel = ch;
    } else {
        result.notes.clear();
    }
    return result;
}

CsvImportCheck CheckCsvImport(std::string_view text, const codec::BandState& band,
                              const CsvImportOptions& options) {
    CsvImportCheck check;
    const CsvReadResult read = ReadCsv(text);
    if (read.records.empty()) {
        check.fileRefused = true;
        check.refusals.push_back(CsvRefusal{1, {}, msg::CsvNoHeader, {}});
        return check;
    }
    const CsvHeader header = ReadCsvHeader(read.records.front());
    for (int column : {kCsvLocation, kCsvFrequency}) {
        if (column == kCsvLocation && options.renumberFrom != 0) {
            continue;
        }
        if (header.index[column] == kCsvNoColumn) {
            check.fileRefused = true;
            check.refusals.push_back(CsvRefusal{read.records.front().line,
                                                {},
                                                msg::CsvColumnMissing,
                                                std::string(kCsvColumnNames[column])});
        }
    }
    if (check.fileRefused) {
        return check;
    }

    std::map<int, int> lineOfChannel;
    int next = options.renumberFrom;
    for (std::size_t i = 1; i < read.records.size(); ++i) {
        const CsvRecord& record = read.records[i];
        CsvRowResult row = FromCsvRow(record, header, band, options.renumberFrom != 0 ? next++ : 0);
        if (row.channel) {
            const auto [it, first] = lineOfChannel.emplace(row.channel->chNo, record.line);
            if (!first) {
                row.refusals.push_back(
                    CsvRefusal{record.line, std::string(kCsvColumnNames[kCsvLocation]),
                               msg::CsvLocationRepeated, std::to_string(it->second)});
                row.channel.reset();
            }
        }
        if (row.channel) {
            check.rows.push_back(CsvImportRow{record.line, *row.channel});
            check.notes.insert(check.notes.end(), row.notes.begin(), row.notes.end());
        }
        check.refusals.insert(check.refusals.end(), row.refusals.begin(), row.refusals.end());
        check.refusedRows += row.refusals.empty() ? 0 : 1;
    }
    if (read.unclosedQuoteLine != 0) {
        check.refusals.push_back(
            CsvRefusal{read.unclosedQuoteLine, {}, msg::CsvQuoteNotClosed, {}});
        ++check.refusedRows;
    }
    return check;
}

int ApplyCsvImport(ChannelContext& ctx, const CsvImportCheck& check,
                   const CsvImportOptions& options) {
    if (check.fileRefused) {
        return 0;
    }
    model::RadioData& data = *ctx.data;
    if (options.replaceAll) {
        // Channels the file gives are replaced one by one below, so that the settings referring
        // to them (current channel, priority channel) still find them.
        std::vector<bool> given(model::kVfoChNo + 1, false);
        for (const auto& row : check.rows) {
            given[static_cast<std::size_t>(row.channel.chNo)] = true;
        }
        RemoveChannels(data, [&given](const ChInfo& ch) {
            return IsMemoryChannel(ch.ChNo) && !given[static_cast<std::size_t>(ch.ChNo)];
        });
    }

    // The shift is stored as a signed shift, whatever the user's habit.
    const bool useOffset = ctx.habits.UseOffset;
    ctx.habits.UseOffset = true;
    int written = 0;
    for (const auto& row : check.rows) {
        const CsvChannel& ch = row.channel;
        const int n = ch.chNo;
        RemoveChannel(data, n);
        SetChannelValue(
            ctx, n, kItemRxFre,
            ChannelValue::Text(codec::FormatMhz(static_cast<double>(ch.rxFre) / kTenHzPerMhz)));
        if (model::FindChannel(data, n) < 0) {
            continue;
        }
        if (ch.txDir != 0) {
            const std::string shift =
                (ch.txDir == 1 ? "-" : "+") +
                codec::FormatMhz(static_cast<double>(ch.txShift) / kTenHzPerMhz);
            SetChannelValue(ctx, n, kItemTxFre, ChannelValue::Text(shift));
        }
        // Each field the row gives a value other than a new channel's default.
        const CsvChannel fresh;
        if (!ch.name.empty()) {
            SetChannelValue(ctx, n, kItemChName, ChannelValue::Text(ch.name));
        }
        // The write path copies a tone set on a channel without tones to the other side: the
        // side that stays off is stored last.
        if (ch.rxTone == 0 && ch.txTone != 0) {
            SetChannelValue(ctx, n, kItemTxTone, ChannelValue::Number(ch.txTone));
            SetChannelValue(ctx, n, kItemRxTone, ChannelValue::Number(0));
        } else if (ch.rxTone != 0) {
            SetChannelValue(ctx, n, kItemRxTone, ChannelValue::Number(ch.rxTone));
            SetChannelValue(ctx, n, kItemTxTone, ChannelValue::Number(ch.txTone));
        }
        const std::pair<int, std::int16_t> numbers[] = {
            {kItemTxPower, ch.txPower},
            {kItemChSpacing, ch.chSpacing},
            {kItemTxInhibit, ch.txInhibit ? 1 : 0},
            {kItemScanSkip, ch.scanSkip},
        };
        const std::int16_t defaults[] = {fresh.txPower, fresh.chSpacing, 0, fresh.scanSkip};
        for (std::size_t i = 0; i < std::size(numbers); ++i) {
            if (numbers[i].second != defaults[i]) {
                SetChannelValue(ctx, n, numbers[i].first, ChannelValue::Number(numbers[i].second));
            }
        }
        ++written;
    }
    ctx.habits.UseOffset = useOffset;
    ctx.CheckRefs();
    ctx.NotifyAll();
    return written;
}

CsvExportResult ExportChannelsCsv(const model::RadioData& data) {
    CsvExportResult result;
    result.text.reserve(128 * 120);
    AppendCsvRecord(result.text,
                    std::vector<std::string>(kCsvColumnNames.begin(), kCsvColumnNames.end()));
    const int freStep = data.RadioSetting.OptFeature.FreStep;
    for (int n = 1; n <= model::kMaxMemoryChannel; ++n) {
        const int slot = model::FindChannel(data, n);
        if (slot < 0 || !model::IsChannelProgrammed(data, n)) {
            continue;
        }
        const auto row =
            ToCsvRow(data.ChList[static_cast<std::size_t>(slot)], freStep, &result.notes);
        if (row.empty()) {
            continue;
        }
        AppendCsvRecord(result.text, row);
        ++result.channels;
    }
    return result;
}

}  // namespace veloran::channels
