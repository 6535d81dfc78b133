/*
 * Converts channel records to CSV rows and back, and imports a CSV file in two passes.
 * CheckCsvImport reads the text, maps header names to field positions (ReadCsvHeader) and turns
 * each later record into a CsvChannel through FromCsvRow. There a RowReader collects the row's
 * refusals and notes, and a repeated location is refused. ApplyCsvImport then writes only the
 * accepted rows through SetChannelValue and runs CheckRefs and NotifyAll once at the end.
 * ExportChannelsCsv goes the other way: a header, then one ToCsvRow per programmed memory channel,
 * with notes wherever a row cannot state its channel exactly. Frequencies travel as whole counts
 * of 10 Hz, formatted by CsvMhzText.
 */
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

// One MHz is 100000 steps of 10 Hz, so 145.5 MHz is held as 14550000.
constexpr std::int64_t kTenHzPerMhz = 100000;
/// Largest value a frequency or shift column is taken with before it is rounded to 10 Hz: far
/// beyond every band, small enough to stay exact in 64 bits.
constexpr double kMaxMhz = 100000.0;
// RadioName cuts every imported name to this many characters.
constexpr std::size_t kNameLength = 5;

// Only blanks and tabs are stripped. An all-blank field gives an empty view, so callers treat it
// as missing.
std::string_view Trim(std::string_view text) {
    const std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) {
        return {};
    }
    const std::size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

// ASCII only: every byte outside A-Z, UTF-8 bytes included, passes through unchanged, so the
// comparisons below ignore case only for ASCII letters.
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The sizes are compared first, so std::equal never reads past the end of b.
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
        // Any non-digit ends the parse with nullopt rather than a partial value, so an erased
        // pattern of letters never reads as a frequency.
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        // Example: "14550000" builds up digit by digit to 14550000, which is 145.5 MHz.
        value = value * 10 + (c - '0');
    }
    return value;
}

// Code 0 lies outside this range, and the rest of this file uses 0 for "no tone" on a side.
bool IsCtcss(int code) {
    return code >= 1 && code <= codec::kCtcssCount;
}
// Accepts every code from the first normal DCS code up to the end of the tone table. DcsIndex then
// subtracts the base that matches the code's polarity, so the normal and inverted forms of one
// code give the same index.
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

// The table holds tenths of Hz and code 1 is entry 0. Example: 885 tenths gives "88" + "." + "5".
// Callers check IsCtcss first.
std::string CtcssText(int code) {
    const int tenths = codec::CtcssTenthsHz()[static_cast<std::size_t>(code - 1)];
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

/// The kind of tone a column holds.
bool IsCtcssColumn(int column) {
    // Every other real column is taken as a DCS column by ModeFits and ReadTones.
    return column == kCsvRToneFreq || column == kCsvCToneFreq;
}

/// True when a tone mode states a channel's tones exactly.
bool ModeFits(const CsvToneMode& mode, int tx, int rx) {
    // A side without a column must carry no tone (code 0). A side with a column must carry a tone
    // of that column's kind.
    auto sideFits = [](int column, int code) {
        if (column == kCsvNoColumn) {
            return code == 0;
        }
        return IsCtcssColumn(column) ? IsCtcss(code) : IsDcs(code);
    };
    if (!sideFits(mode.TxColumn, tx) || !sideFits(mode.RxColumn, rx)) {
        return false;
    }
    // One column for both sides: the same tone (a DCS code may differ in polarity only).
    if (mode.TxColumn != kCsvNoColumn && mode.TxColumn == mode.RxColumn) {
        // Tx and Rx read one shared field, so a CTCSS tone must be equal on both sides. For DCS
        // only the index has to match, because the polarity column carries each side's polarity.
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
    // Example: "ab-c12x" gives A, B, C, 1, 2; '-' is dropped and the loop stops at five
    // characters, so 'x' is never looked at. Each byte of a UTF-8 character is outside every kept
    // range, so the whole character drops.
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
    // Trailing blanks go after the cut, leading ones stay. Example: "AB   C" is cut to "AB   ",
    // then becomes "AB". An all-blank result becomes empty.
    const std::size_t end = name.find_last_not_of(' ');
    name.resize(end == std::string::npos ? 0 : end + 1);
    return name;
}

// ---- reading one row ----------------------------------------------------------------------------

class RowReader {
  public:
    // Holds the record, the header map and the result by reference, so it must not outlive them.
    // Each reading method that refuses returns nullopt or nullptr, so the caller simply leaves
    // that field at its default.
    RowReader(const CsvRecord& record, const CsvHeader& header, CsvRowResult& result)
        : m_record(record), m_header(header), m_result(result) {}

    // True when the header named this column; the record may still be too short to hold its field.
    bool Has(int column) const { return m_header.Index[column] != kCsvNoColumn; }

    /// The field of a column as it stands; empty when the column or the field is missing.
    std::string_view RawField(int column) const {
        const int index = m_header.Index[column];
        // A record with fewer fields than the header reads as empty here, so a short row is
        // refused as a missing value rather than read out of range.
        if (index == kCsvNoColumn || static_cast<std::size_t>(index) >= m_record.Fields.size()) {
            return {};
        }
        return m_record.Fields[static_cast<std::size_t>(index)];
    }
    /// The field without surrounding blanks.
    std::string_view Field(int column) const { return Trim(RawField(column)); }

    // Any refusal makes FromCsvRow give no channel for the row. The column's header name is stored
    // so the message can say where the problem is.
    void Refuse(int column, int messageId, std::string_view detail) {
        m_result.Refusals.push_back(CsvRefusal{m_record.Line, std::string(kCsvColumnNames[column]),
                                               messageId, std::string(detail)});
    }
    void AddNote(int chNo, int column, int messageId, std::string detail) {
        Note(&m_result.Notes, m_record.Line, chNo, column, messageId, std::move(detail));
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
        // Out-of-range values are not refused here. The -1 fails the caller's band or
        // negative-offset test, which refuses it as out of band.
        if (*value < 0 || *value > kMaxMhz) {
            return -1;  // outside every band; the caller refuses it
        }
        // Example: 145.525 gives 14552500, which is exact. 145.525005 gives 14552500.5, rounded
        // half-even to 14552500 with exact false, and a note follows later. `exact` is only
        // written on this path; callers start it at true.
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
        // Only whole tenths below the magnitude guard are searched, so "88.55" (885.5 tenths)
        // misses. A miss gives tones.end(), whose code is one past the table's last code, and
        // IsCtcss then decides.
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
        // At most three digits: "23" is padded to "023", while "0023" or "23a" is refused as not a
        // number.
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
        // The result is a position in DcsCodes, not a tone code. ReadTones adds the normal or
        // inverted base according to polarity.
        return static_cast<int>(it - codes.begin());
    }

    /// Looks text up in a table by its text (without regard to case); refuses it when absent.
    template <class Table, class Pred>
    const typename Table::value_type* Lookup(const Table& table, int column, std::string_view text,
                                             Pred accept) {
        // The first entry the predicate accepts and whose text matches without regard to case
        // wins. An empty field is looked up like any other text, so it is accepted only when some
        // entry has empty text.
        for (const auto& entry : table) {
            if (accept(entry) && EqualNoCase(entry.Text, text)) {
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
    // CrossMode is read only for the Tone value "Cross", and a blank one counts as the neutral
    // value. For every other tone mode crossText stays empty and must match an entry with empty
    // Cross.
    if (EqualNoCase(toneText, "Cross")) {
        crossText = row.Field(kCsvCrossMode);
        if (crossText.empty()) {
            crossText = kCsvNeutralCross;
        }
    }
    const CsvToneMode* mode = nullptr;
    for (const auto& entry : kCsvToneModes) {
        if (EqualNoCase(entry.Tone, toneText) && EqualNoCase(entry.Cross, crossText)) {
            mode = &entry;
            break;
        }
    }
    if (mode == nullptr) {
        // The refusal blames CrossMode when one was read, since the Tone value itself named a real
        // mode, and blames Tone otherwise.
        const bool crossWrong = !crossText.empty();
        row.Refuse(crossWrong ? kCsvCrossMode : kCsvTone, msg::CsvValueNotOffered,
                   crossWrong ? crossText : toneText);
        return;
    }

    // Polarity matters only when a side reads a DCS column. On an all-CTCSS or tone-less row a
    // stray polarity is ignored and the neutral value is used.
    const bool usesDcs = (mode->TxColumn != kCsvNoColumn && !IsCtcssColumn(mode->TxColumn)) ||
                         (mode->RxColumn != kCsvNoColumn && !IsCtcssColumn(mode->RxColumn));
    std::string_view polarity = kCsvNeutralPolarity;
    if (usesDcs && !row.Field(kCsvDtcsPolarity).empty()) {
        polarity = row.Field(kCsvDtcsPolarity);
        // Exactly two letters, N or R in either case: the first is transmit, the second receive.
        // An invalid value is refused, and reading goes on with neutral so the code fields are
        // still checked and refused where they are wrong.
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
    const auto tx = side(mode->TxColumn, polarity[0]);
    std::optional<std::int16_t> rx;
    // Each side reads its own column when the columns differ, or gives 0 when neither side has a
    // column.
    if (mode->RxColumn != mode->TxColumn || mode->TxColumn == kCsvNoColumn) {
        rx = side(mode->RxColumn, polarity[1]);
    } else if (tx) {
        // TSQL and DTCS: one column for both sides, read once; DCS takes the receive polarity.
        const bool inverted = polarity[1] == 'R' || polarity[1] == 'r';
        // One shared field is read once and copied. A DCS code is rebuilt with the receive letter.
        // Example: polarity "NR" with code 023 gives a normal 023 to transmit and an inverted 023
        // to receive.
        rx = IsCtcss(*tx) ? *tx
                          : static_cast<std::int16_t>(
                                (inverted ? codec::kFirstDcsInverted : codec::kFirstDcsNormal) +
                                DcsIndex(*tx));
    }
    // Tones are stored only when both sides parsed; otherwise the row was already refused and the
    // defaults remain.
    if (tx && rx) {
        ch.TxTone = *tx;
        ch.RxTone = *rx;
    }
}

/// The Power column: a level's name, or a watt text matched to the nearest nominal level.
void ReadPower(RowReader& row, CsvChannel& ch) {
    const std::string_view text = row.Field(kCsvPower);
    // A blank Power keeps the new channel's default level.
    if (text.empty()) {
        return;
    }
    for (const auto& entry : kCsvPowerTable) {
        if (EqualNoCase(entry.Text, text)) {
            ch.TxPower = entry.Power;
            return;
        }
    }
    // These common names of a middle level are taken as power level 1 without a note.
    if (EqualNoCase(text, "Med") || EqualNoCase(text, "Medium") || EqualNoCase(text, "Middle")) {
        ch.TxPower = 1;
        return;
    }
    std::string_view number = text;
    // A trailing W is stripped, so "4.5W" and "4.5 W" both parse as 4.5. A negative or unparsable
    // number is refused.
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
        // The strict comparison keeps the earlier entry on a tie. Any value that matches no
        // nominal level exactly gets a note such as "3 -> " followed by the chosen entry's text.
        if (std::fabs(entry.Watts - *watts) < std::fabs(nearest->Watts - *watts)) {
            nearest = &entry;
        }
    }
    ch.TxPower = nearest->Power;
    if (std::fabs(nearest->Watts - *watts) > 1e-9) {
        row.AddNote(ch.ChNo, kCsvPower, msg::CsvNotePower,
                    std::string(text) + " -> " + std::string(nearest->Text));
    }
}

/// Where the write path's grid alignment (StepAlignChannel) puts a value in 10 Hz counted from
/// `from`: kept when it lies on the 5 kHz or the 6.25 kHz grid, else moved down onto the 5 kHz
/// grid. Worked out here in whole numbers, since the check pass runs it for every row.
std::int64_t OnRaster(std::int64_t value, std::int64_t from) {
    constexpr std::int64_t k5 = 500;
    constexpr std::int64_t k625 = 625;
    // Example with from = 0: d = 1250 (12.5 kHz) lies on the 6.25 kHz grid and is kept. d = 1270
    // leaves 270 on the 5 kHz grid and 20 on the 6.25 kHz grid, so it becomes 1000. Callers pass d
    // >= 0: an in-band receive value counted from the band's low edge, or a non-negative shift
    // counted from 0.
    const std::int64_t d = value - from;
    return (d % k5 == 0 || d % k625 == 0) ? value : value - d % k5;
}

/// Notes where the frequencies the channel will hold (moved onto the 5 kHz / 6.25 kHz raster)
/// differ from what the row gave.
void NoteStoredFrequencies(RowReader& row, const CsvChannel& ch, std::int64_t bandLow, bool rxExact,
                           bool txExact, std::int64_t txGiven, bool split) {
    const std::int64_t rx = OnRaster(ch.RxFre, bandLow);
    // A note is given when the grid moves the receive value or when 10 Hz rounding was inexact. It
    // shows the value the channel will really hold.
    if (rx != ch.RxFre || !rxExact) {
        row.AddNote(ch.ChNo, kCsvFrequency, msg::CsvNoteFrequency,
                    std::string(row.Field(kCsvFrequency)) + " -> " + CsvMhzText(rx));
    }
    if (ch.TxDir == 0) {
        return;
    }
    // The shift gets its own grid step from 0, and the transmit value is rebuilt from the aligned
    // receive value. TxDir 1 is below receive, as FromCsvRow sets it for "-".
    const std::int64_t shift = OnRaster(ch.TxShift, 0);
    const std::int64_t tx = ch.TxDir == 1 ? rx - shift : rx + shift;
    // For Split the Offset column held a transmit frequency, so the note shows that; for +/- it
    // shows the shift.
    if (tx != txGiven || !txExact) {
        row.AddNote(ch.ChNo, kCsvOffset, msg::CsvNoteFrequency,
                    std::string(row.Field(kCsvOffset)) + " -> " + CsvMhzText(split ? tx : shift));
    }
}

/// "Line 5, column Tone: reason" or "Channel 7: reason": the place with or without a column.
std::string PlaceText(int plainId, int columnId, int number, const std::string& column,
                      const std::string& reason, const CsvMessageText& text) {
    const std::string place = std::to_string(number);
    // The message with a column takes three arguments (place, column, reason); the one without
    // takes two.
    return column.empty() ? codec::FillArgs(text(plainId), {place, reason})
                          : codec::FillArgs(text(columnId), {place, column, reason});
}

}  // namespace

std::string CsvReasonText(int messageId, const std::string& detail, const CsvMessageText& text) {
    // The message gets the detail as its only argument, even when the detail is empty.
    return codec::FillArgs(text(messageId), {detail});
}

std::string CsvRefusalText(const CsvRefusal& refusal, const CsvMessageText& text) {
    // Refusals always come from a file line, so they are always placed by line.
    return PlaceText(msg::CsvLinePlace, msg::CsvLineColumnPlace, refusal.Line, refusal.Column,
                     CsvReasonText(refusal.MessageId, refusal.Detail, text), text);
}

std::string CsvNoteText(const CsvNote& note, const CsvMessageText& text) {
    const std::string reason = CsvReasonText(note.MessageId, note.Detail, text);
    return note.Line != 0 ? PlaceText(msg::CsvLinePlace, msg::CsvLineColumnPlace, note.Line,
                                      note.Column, reason, text)
                          : PlaceText(msg::CsvChannelPlace, msg::CsvChannelColumnPlace, note.ChNo,
                                      note.Column, reason, text);
}

std::string CsvMhzText(std::int64_t tenHz) {
    const bool negative = tenHz < 0;
    const std::int64_t magnitude = negative ? -tenHz : tenHz;
    // Example: 14552500 gives 145 whole MHz and 52500 × 10 = 525000 Hz, so "145.525000". The
    // fraction is always six digits (Hz): 14500500 gives "5000", padded to "005000".
    std::string fraction = std::to_string((magnitude % kTenHzPerMhz) * 10);
    fraction.insert(0, 6 - fraction.size(), '0');
    // The sign is added separately, so -50000 prints as "-0.500000" rather than losing the sign in
    // a zero whole part.
    return (negative ? "-" : "") + std::to_string(magnitude / kTenHzPerMhz) + "." + fraction;
}

CsvHeader ReadCsvHeader(const CsvRecord& record) {
    CsvHeader header;
    // Every column starts as absent, so a column the header does not name is seen as missing by
    // Has and RawField.
    header.Index.fill(kCsvNoColumn);
    for (std::size_t i = 0; i < record.Fields.size(); ++i) {
        const std::string_view name = Trim(record.Fields[i]);
        for (int column = 0; column < kCsvColumnCount; ++column) {
            // Names are trimmed and compared without regard to case. A repeated header name keeps
            // its first position, and unknown names are ignored.
            if (header.Index[column] == kCsvNoColumn &&
                EqualNoCase(kCsvColumnNames[column], name)) {
                header.Index[column] = static_cast<int>(i);
            }
        }
    }
    return header;
}

std::string_view CsvStepText(std::int64_t rx, int freStep) {
    // An unknown step index falls back to entry 0 of the table, but only for the final default,
    // never for the divisibility test.
    const bool known = freStep >= 0 && freStep < static_cast<int>(kCsvStepTable.size());
    const CsvStepEntry& document = kCsvStepTable[known ? static_cast<std::size_t>(freStep) : 0];
    // The document's step is used when the receive value lies on it; otherwise the first fallback
    // step that divides the value is used. When none divides it, the document's step text is given
    // anyway.
    if (known && rx % document.TenHz == 0) {
        return document.Text;
    }
    for (const CsvStepEntry& step : kCsvFallbackSteps) {
        if (rx % step.TenHz == 0) {
            return step.Text;
        }
    }
    return document.Text;
}

std::vector<std::string> ToCsvRow(const ChInfo& ch, int freStep, std::vector<CsvNote>* notes) {
    const auto rx = StoredTenHz(ch.RxFre.Raw());
    // An unparsable or erased receive value gives an empty row, which ExportChannelsCsv skips
    // without counting it.
    if (!rx || ch.RxFre.Text() == "FFFFFFFF") {
        return {};
    }
    std::vector<std::string> row(kCsvColumnCount);
    const int chNo = ch.ChNo;
    row[kCsvLocation] = std::to_string(chNo);

    std::string name = ch.ChName.Text();
    bool replaced = false;
    for (char& c : name) {
        // Each byte outside printable ASCII becomes '?', and one note carries the changed name.
        // The name is then protected so spreadsheets keep it as text.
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
    // With transmit inhibited the row says "off" with a zero offset. Any stored shift would be
    // lost, so it is reported in a note with its sign.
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
    // Codes that are neither CTCSS nor DCS count as no tone, so some mode without columns can
    // still fit.
    const int txCode = (IsCtcss(tx) || IsDcs(tx)) ? tx : 0;
    const int rxCode = (IsCtcss(rxTone) || IsDcs(rxTone)) ? rxTone : 0;
    // The first fitting mode in table order wins. When none fits, Tone stays empty, since the
    // row's strings start empty.
    for (const auto& mode : kCsvToneModes) {
        if (!ModeFits(mode, txCode, rxCode)) {
            continue;
        }
        row[kCsvTone] = mode.Tone;
        if (!mode.Cross.empty()) {
            row[kCsvCrossMode] = mode.Cross;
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
        put(mode.TxColumn, txCode);
        put(mode.RxColumn, rxCode);
        // The polarity letters come from the actual codes, so a row without DCS gets "NN".
        row[kCsvDtcsPolarity] =
            std::string{IsDcsInverted(txCode) ? 'R' : 'N', IsDcsInverted(rxCode) ? 'R' : 'N'};
        break;
    }

    // There is no break, so the last entry with this spacing decides the text. An inexact entry
    // adds a note.
    for (const auto& entry : kCsvModeTable) {
        if (entry.Spacing == ch.ChSpacing) {
            row[kCsvMode] = entry.Text;
            if (!entry.Exact) {
                Note(notes, 0, chNo, kCsvMode, msg::CsvNoteSpacing, {});
            }
        }
    }
    row[kCsvTStep] = CsvStepText(*rx, freStep);
    for (const auto& entry : kCsvSkipTable) {
        // Any nonzero ScanSkip is matched as 1.
        if (entry.ScanSkip == (ch.ScanSkip != 0 ? 1 : 0)) {
            row[kCsvSkip] = entry.Text;
        }
    }
    // When no table entry has the channel's power level, the Power field stays empty.
    for (const auto& entry : kCsvPowerTable) {
        if (entry.Power == ch.TxPower) {
            row[kCsvPower] = entry.Text;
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
        ch.ChNo = chNo;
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
            ch.ChNo = static_cast<int>(*value);
        }
    }

    // Leading blanks are part of a name (an empty first name box stores one).
    // A name written as text for spreadsheets (ProtectCsvCell) loses its apostrophe first.
    const std::string_view nameText = UnprotectCsvCell(row.RawField(kCsvName));
    ch.Name = RadioName(nameText);
    // The comparison ignores trailing blanks and tabs only. For an all-blank name, npos + 1 wraps
    // to 0 and the substring is empty.
    if (ch.Name != nameText.substr(0, nameText.find_last_not_of(" \t") + 1)) {
        row.AddNote(ch.ChNo, kCsvName, msg::CsvNoteName, std::string(nameText) + " -> " + ch.Name);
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
        ch.RxFre = *rx;
    }

    const std::string_view duplexText = row.Field(kCsvDuplex);
    const auto* duplex =
        row.Lookup(kCsvDuplexTable, kCsvDuplex, duplexText, [](const auto&) { return true; });
    bool txExact = true;
    // The transmit value defaults to the receive value, or to CsvChannel's default when the
    // receive value was refused.
    std::int64_t txGiven = ch.RxFre;
    if (duplex != nullptr) {
        switch (duplex->Duplex) {
            case CsvDuplex::Simplex:
                break;
            case CsvDuplex::Off:
                ch.TxInhibit = true;
                break;
            case CsvDuplex::Plus:
            case CsvDuplex::Minus: {
                const auto offset = row.Mhz(kCsvOffset, txExact);
                // A negative offset can only be Mhz's -1 for an out-of-range value, so it is
                // refused as out of band.
                if (offset && *offset < 0) {
                    row.Refuse(kCsvOffset, msg::CsvOutOfBand, row.Field(kCsvOffset));
                } else if (offset && rxValid) {
                    const bool minus = duplex->Duplex == CsvDuplex::Minus;
                    txGiven = minus ? *rx - *offset : *rx + *offset;
                    if (!inBand(txGiven)) {
                        row.Refuse(kCsvOffset, msg::CsvOutOfBand, row.Field(kCsvOffset));
                    } else {
                        ch.TxDir = minus ? 1 : 2;
                        ch.TxShift = *offset;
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
                    // The direction and size come from the difference between the two values.
                    // Equal values leave the channel simplex with a zero shift.
                    ch.TxDir = *tx > *rx ? 2 : *tx < *rx ? 1 : 0;
                    ch.TxShift = *tx > *rx ? *tx - *rx : *rx - *tx;
                }
                break;
            }
        }
    }

    ReadTones(row, ch);

    const std::string_view modeText = row.Field(kCsvMode);
    if (!modeText.empty()) {
        const auto* mode = row.Lookup(kCsvModeTable, kCsvMode, modeText,
                                      [](const CsvModeEntry& entry) { return entry.Exact; });
        if (mode != nullptr) {
            ch.ChSpacing = mode->Spacing;
        }
    }

    const std::string_view skipText = row.Field(kCsvSkip);
    // "P" is noted and otherwise ignored, so ScanSkip keeps its default.
    if (EqualNoCase(skipText, "P")) {
        row.AddNote(ch.ChNo, kCsvSkip, msg::CsvNotePriorityScan, std::string(skipText));
    } else if (const auto* skip = row.Lookup(kCsvSkipTable, kCsvSkip, skipText,
                                             [](const auto&) { return true; })) {
        ch.ScanSkip = skip->ScanSkip;
    }

    ReadPower(row, ch);

    // Frequency notes are worked out only for an accepted row. A refused row drops its notes, so
    // notes only ever describe channels that will be written.
    if (result.Refusals.empty()) {
        NoteStoredFrequencies(row, ch, low, rxExact, txExact, txGiven,
                              duplex != nullptr && duplex->Duplex == CsvDuplex::Split);
        result.Channel = ch;
    } else {
        result.Notes.clear();
    }
    return result;
}

CsvImportCheck CheckCsvImport(std::string_view text, const codec::BandState& band,
                              const CsvImportOptions& options) {
    CsvImportCheck check;
    const CsvReadResult read = ReadCsv(text);
    if (read.Records.empty()) {
        check.FileRefused = true;
        check.Refusals.push_back(CsvRefusal{1, {}, msg::CsvNoHeader, {}});
        return check;
    }
    const CsvHeader header = ReadCsvHeader(read.Records.front());
    for (int column : {kCsvLocation, kCsvFrequency}) {
        // Location is required only when the file's own numbers are used; Frequency is always
        // required.
        if (column == kCsvLocation && options.RenumberFrom != 0) {
            continue;
        }
        if (header.Index[column] == kCsvNoColumn) {
            check.FileRefused = true;
            check.Refusals.push_back(CsvRefusal{read.Records.front().Line,
                                                {},
                                                msg::CsvColumnMissing,
                                                std::string(kCsvColumnNames[column])});
        }
    }
    if (check.FileRefused) {
        return check;
    }

    std::map<int, int> lineOfChannel;
    int next = options.RenumberFrom;
    for (std::size_t i = 1; i < read.Records.size(); ++i) {
        const CsvRecord& record = read.Records[i];
        // `next` advances for every data record, refused ones included, so each number follows its
        // file record.
        CsvRowResult row = FromCsvRow(record, header, band, options.RenumberFrom != 0 ? next++ : 0);
        if (row.Channel) {
            // The map keeps the first line for each location. A later row with the same number is
            // refused, naming that line, and loses its channel and its notes.
            const auto [it, first] = lineOfChannel.emplace(row.Channel->ChNo, record.Line);
            if (!first) {
                row.Refusals.push_back(
                    CsvRefusal{record.Line, std::string(kCsvColumnNames[kCsvLocation]),
                               msg::CsvLocationRepeated, std::to_string(it->second)});
                row.Channel.reset();
            }
        }
        if (row.Channel) {
            check.Rows.push_back(CsvImportRow{record.Line, *row.Channel});
            check.Notes.insert(check.Notes.end(), row.Notes.begin(), row.Notes.end());
        }
        check.Refusals.insert(check.Refusals.end(), row.Refusals.begin(), row.Refusals.end());
        // RefusedRows counts rows, not refusals, so one row with three problems counts once.
        check.RefusedRows += row.Refusals.empty() ? 0 : 1;
    }
    // An unclosed quote adds one refusal and counts as one more refused row.
    if (read.UnclosedQuoteLine != 0) {
        check.Refusals.push_back(
            CsvRefusal{read.UnclosedQuoteLine, {}, msg::CsvQuoteNotClosed, {}});
        ++check.RefusedRows;
    }
    return check;
}

int ApplyCsvImport(ChannelContext& ctx, const CsvImportCheck& check,
                   const CsvImportOptions& options) {
    if (check.FileRefused) {
        // Nothing is changed for a refused file, and the result is 0 channels written.
        return 0;
    }
    model::RadioData& data = *ctx.Data;
    if (options.ReplaceAll) {
        // Channels the file gives are replaced one by one below, so that the settings referring
        // to them (current channel, priority channel) still find them.
        std::vector<bool> given(model::kVfoChNo + 1, false);
        for (const auto& row : check.Rows) {
            given[static_cast<std::size_t>(row.Channel.ChNo)] = true;
        }
        RemoveChannels(data, [&given](const ChInfo& ch) {
            return IsMemoryChannel(ch.ChNo) && !given[static_cast<std::size_t>(ch.ChNo)];
        });
    }

    // The shift is stored as a signed shift, whatever the user's habit.
    const bool useOffset = ctx.Habits.UseOffset;
    // UseOffset is forced on so that the signed text written to kItemTxFre below is read as a
    // shift. The user's setting is restored after the loop.
    ctx.Habits.UseOffset = true;
    int written = 0;
    for (const auto& row : check.Rows) {
        const CsvChannel& ch = row.Channel;
        const int n = ch.ChNo;
        // Each channel is built from scratch. Setting the receive frequency creates it; if that
        // write is rejected, the channel stays absent, is skipped and is not counted.
        RemoveChannel(data, n);
        SetChannelValue(
            ctx, n, kItemRxFre,
            ChannelValue::OfText(codec::FormatMhz(static_cast<double>(ch.RxFre) / kTenHzPerMhz)));
        if (model::FindChannel(data, n) < 0) {
            continue;
        }
        if (ch.TxDir != 0) {
            const std::string shift =
                (ch.TxDir == 1 ? "-" : "+") +
                codec::FormatMhz(static_cast<double>(ch.TxShift) / kTenHzPerMhz);
            SetChannelValue(ctx, n, kItemTxFre, ChannelValue::OfText(shift));
        }
        // Each field the row gives a value other than a new channel's default.
        const CsvChannel fresh;
        // An empty name leaves the new channel's default.
        if (!ch.Name.empty()) {
            SetChannelValue(ctx, n, kItemChName, ChannelValue::OfText(ch.Name));
        }
        // The write path copies a tone set on a channel without tones to the other side: the
        // side that stays off is stored last.
        if (ch.RxTone == 0 && ch.TxTone != 0) {
            SetChannelValue(ctx, n, kItemTxTone, ChannelValue::OfNumber(ch.TxTone));
            SetChannelValue(ctx, n, kItemRxTone, ChannelValue::OfNumber(0));
        } else if (ch.RxTone != 0) {
            SetChannelValue(ctx, n, kItemRxTone, ChannelValue::OfNumber(ch.RxTone));
            SetChannelValue(ctx, n, kItemTxTone, ChannelValue::OfNumber(ch.TxTone));
        }
        // Only values that differ from a fresh CsvChannel are written, so the write path's own
        // defaults are left untouched.
        const std::pair<int, std::int16_t> numbers[] = {
            {kItemTxPower, ch.TxPower},
            {kItemChSpacing, ch.ChSpacing},
            {kItemTxInhibit, ch.TxInhibit ? 1 : 0},
            {kItemScanSkip, ch.ScanSkip},
        };
        const std::int16_t defaults[] = {fresh.TxPower, fresh.ChSpacing, 0, fresh.ScanSkip};
        for (std::size_t i = 0; i < std::size(numbers); ++i) {
            if (numbers[i].second != defaults[i]) {
                SetChannelValue(ctx, n, numbers[i].first,
                                ChannelValue::OfNumber(numbers[i].second));
            }
        }
        ++written;
    }
    ctx.Habits.UseOffset = useOffset;
    // References are checked and the views told once, after every row is written.
    ctx.CheckRefs();
    ctx.NotifyAll();
    return written;
}

CsvExportResult ExportChannelsCsv(const model::RadioData& data) {
    CsvExportResult result;
    result.Text.reserve(128 * 120);
    AppendCsvRecord(result.Text,
                    std::vector<std::string>(kCsvColumnNames.begin(), kCsvColumnNames.end()));
    // The document's step setting decides the TStep text that CsvStepText chooses for each row.
    const int freStep = data.RadioSetting.OptFeature.FreStep;
    for (int n = 1; n <= model::kMaxMemoryChannel; ++n) {
        const int slot = model::FindChannel(data, n);
        // Only memory channels 1..128 are exported; the VFO and unprogrammed rows are skipped.
        if (slot < 0 || !model::IsChannelProgrammed(data, n)) {
            continue;
        }
        const auto row =
            ToCsvRow(data.ChList[static_cast<std::size_t>(slot)], freStep, &result.Notes);
        // An empty row means the receive value could not be read, so the channel is neither
        // written nor counted.
        if (row.empty()) {
            continue;
        }
        AppendCsvRecord(result.Text, row);
        ++result.Channels;
    }
    return result;
}

}  // namespace veloran::channels
