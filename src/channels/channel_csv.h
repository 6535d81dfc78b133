#pragma once
/// The channel table as CSV, in the column layout of the generic CSV files of the common
/// open-source radio programmer: export of the memory channels, and a checked import that writes
/// every row through the channel write path.
///
/// Columns (export order): Location, Name, Frequency, Duplex, Offset, Tone, rToneFreq, cToneFreq,
/// DtcsCode, DtcsPolarity, RxDtcsCode, CrossMode, Mode, TStep, Skip, Power, Comment, URCALL,
/// RPT1CALL, RPT2CALL, DVCODE.
///
/// What maps to what (the value tables below serve both directions):
/// - Location: ChNo 1..128. The VFO is neither exported nor touched by an import.
/// - Frequency, Offset: MHz with 6 decimals. Duplex "" simplex, "+"/"-" shift by Offset, "split"
///   (Offset is the transmit frequency), "off" transmit inhibited (TxInhibit; written simplex).
/// - Tone and its columns: see kCsvToneModes. Export picks the shortest mode that states the
///   channel exactly and fills the unused tone columns with the neutral values 88.5, 88.5, 023,
///   NN, 023, Tone->Tone.
/// - Mode: "NFM" 12.5 kHz, "FM" 25 kHz; 20 kHz is exported as "FM" (noted).
/// - Skip: "" or "S" (ScanSkip). "P" (priority scan, which the radio does not have) imports as ""
///   (noted).
/// - Power: "Low", "Mid", "High"; an import also takes a watt text ("5.0W"), matched to the
///   nearest level's nominal watts (noted unless it is exactly that).
/// - TStep: the radio keeps one frequency step for the whole radio, not per channel. Export writes
///   the document's step (OptFeature.FreStep) where the row's frequency lies on it, else the
///   largest of 12.5, 6.25, 5 and 2.5 kHz it lies on (so that other programs take the frequency
///   as it is), and the document's step again for a frequency on none of them; import ignores
///   the column.
/// - Name: export writes the trimmed ChName; a name a spreadsheet would run as a formula (one that
///   begins with =, +, -, @, a tab or a CR, or with an apostrophe) gets an apostrophe in front
///   (ProtectCsvCell), and import removes one leading apostrophe before the name rule. Only the
///   Name column holds free text: Duplex keeps its "+" and "-" as the layout has them. Import
///   upper-cases a-z, keeps 0-9, A-Z and blanks, drops other characters and cuts to 5 characters,
///   as the channel dialog's name boxes do (noted when the name changed).
/// - Comment, URCALL, RPT1CALL, RPT2CALL, DVCODE: written empty, ignored on import.
/// Fields the layout has no column for (busy lock, PTT ID, optional signalling, scrambler,
/// compander, whisper, talk-around, reverse, auto-dial, ID code, signalling relation) take a new
/// channel's defaults on import. A transmit-inhibited channel's shift, and a shift magnitude kept
/// while the channel is simplex, are not carried.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "channels/channel_write.h"
#include "channels/csv_text.h"
#include "codec/frequency.h"
#include "model/radio_data.h"

namespace veloran::channels {

/// The columns, in the order export writes them.
enum CsvColumn : int {
    kCsvLocation,
    kCsvName,
    kCsvFrequency,
    kCsvDuplex,
    kCsvOffset,
    kCsvTone,
    kCsvRToneFreq,
    kCsvCToneFreq,
    kCsvDtcsCode,
    kCsvDtcsPolarity,
    kCsvRxDtcsCode,
    kCsvCrossMode,
    kCsvMode,
    kCsvTStep,
    kCsvSkip,
    kCsvPower,
    kCsvComment,
    kCsvUrCall,
    kCsvRpt1Call,
    kCsvRpt2Call,
    kCsvDvCode,
    kCsvColumnCount,
    kCsvNoColumn = -1,
};

inline constexpr std::array<std::string_view, kCsvColumnCount> kCsvColumnNames{
    "Location",  "Name",     "Frequency",    "Duplex",     "Offset",    "Tone",     "rToneFreq",
    "cToneFreq", "DtcsCode", "DtcsPolarity", "RxDtcsCode", "CrossMode", "Mode",     "TStep",
    "Skip",      "Power",    "Comment",      "URCALL",     "RPT1CALL",  "RPT2CALL", "DVCODE"};

// ---- value tables (both directions) ------------------------------------------------------------

/// Duplex of a row. Split appears only on import: it is stored as the shift it amounts to.
enum class CsvDuplex { Simplex, Plus, Minus, Split, Off };
struct CsvDuplexEntry {
    std::string_view Text;
    CsvDuplex Duplex;
};
inline constexpr std::array<CsvDuplexEntry, 5> kCsvDuplexTable{{{"", CsvDuplex::Simplex},
                                                                {"+", CsvDuplex::Plus},
                                                                {"-", CsvDuplex::Minus},
                                                                {"split", CsvDuplex::Split},
                                                                {"off", CsvDuplex::Off}}};

/// A tone mode: the Tone column's text, the CrossMode text (Cross only), and the columns that hold
/// the transmit and the receive tone (kCsvNoColumn: that side has no tone). rToneFreq and
/// cToneFreq hold CTCSS tones, DtcsCode and RxDtcsCode DCS codes; the DCS polarity is the
/// DtcsPolarity column, transmit first, receive second (N normal, R inverted). In table order
/// the first entry that states a channel exactly is the shortest, which export writes.
struct CsvToneMode {
    std::string_view Tone;
    std::string_view Cross;
    int TxColumn;
    int RxColumn;
};
inline constexpr std::array<CsvToneMode, 11> kCsvToneModes{{
    {"", "", kCsvNoColumn, kCsvNoColumn},
    {"Tone", "", kCsvRToneFreq, kCsvNoColumn},
    {"TSQL", "", kCsvCToneFreq, kCsvCToneFreq},
    {"DTCS", "", kCsvDtcsCode, kCsvDtcsCode},
    {"Cross", "Tone->Tone", kCsvRToneFreq, kCsvCToneFreq},
    {"Cross", "Tone->DTCS", kCsvRToneFreq, kCsvRxDtcsCode},
    {"Cross", "DTCS->Tone", kCsvDtcsCode, kCsvCToneFreq},
    {"Cross", "->Tone", kCsvNoColumn, kCsvCToneFreq},
    {"Cross", "->DTCS", kCsvNoColumn, kCsvRxDtcsCode},
    {"Cross", "DTCS->", kCsvDtcsCode, kCsvNoColumn},
    {"Cross", "DTCS->DTCS", kCsvDtcsCode, kCsvRxDtcsCode},
}};

/// Values the unused tone columns are written with, as the other programmer writes them.
inline constexpr std::string_view kCsvNeutralCtcss = "88.5";
inline constexpr std::string_view kCsvNeutralDcs = "023";
inline constexpr std::string_view kCsvNeutralPolarity = "NN";
inline constexpr std::string_view kCsvNeutralCross = "Tone->Tone";

/// Mode and channel spacing (ChSpacing 0 12.5 kHz, 1 20 kHz, 2 25 kHz). An entry with `exact`
/// false is export-only and noted: no mode of the layout means 20 kHz.
struct CsvModeEntry {
    std::string_view Text;
    std::int16_t Spacing;
    bool Exact;
};
inline constexpr std::array<CsvModeEntry, 3> kCsvModeTable{
    {{"NFM", 0, true}, {"FM", 1, false}, {"FM", 2, true}}};

/// Power levels (TxPower 0..2) with the nominal watts a watt text is matched against.
struct CsvPowerEntry {
    std::string_view Text;
    std::int16_t Power;
    double Watts;
};
inline constexpr std::array<CsvPowerEntry, 3> kCsvPowerTable{
    {{"Low", 0, 1.0}, {"Mid", 1, 2.5}, {"High", 2, 5.0}}};

/// Scan skip.
struct CsvSkipEntry {
    std::string_view Text;
    std::int16_t ScanSkip;
};
inline constexpr std::array<CsvSkipEntry, 2> kCsvSkipTable{{{"", 0}, {"S", 1}}};

/// A frequency step: its TStep text and its size in 10 Hz.
struct CsvStepEntry {
    std::string_view Text;
    std::int64_t TenHz;
};
/// TStep for each OptFeature.FreStep position; other positions count as the first.
inline constexpr std::array<CsvStepEntry, 9> kCsvStepTable{{{"5.00", 500},
                                                            {"6.25", 625},
                                                            {"10.00", 1000},
                                                            {"12.50", 1250},
                                                            {"15.00", 1500},
                                                            {"20.00", 2000},
                                                            {"25.00", 2500},
                                                            {"30.00", 3000},
                                                            {"50.00", 5000}}};
/// The grids tried, largest first, for a frequency off the document's step.
inline constexpr std::array<CsvStepEntry, 4> kCsvFallbackSteps{
    {{"12.50", 1250}, {"6.25", 625}, {"5.00", 500}, {"2.50", 250}}};

/// The TStep of a row on rx (10 Hz) in a document of step freStep (OptFeature.FreStep), as the
/// TStep column above says.
std::string_view CsvStepText(std::int64_t rx, int freStep);

// ---- rows ---------------------------------------------------------------------------------------

/// A channel as one row states it, in the radio's terms.
struct CsvChannel {
    int ChNo = 0;              ///< 1..128
    std::int64_t RxFre = 0;    ///< receive frequency, 10 Hz
    int TxDir = 0;             ///< 0 simplex, 1 minus, 2 plus
    std::int64_t TxShift = 0;  ///< shift magnitude, 10 Hz
    bool TxInhibit = false;
    std::string Name;         ///< at most 5 characters
    std::int16_t RxTone = 0;  ///< ToneCode 0..282
    std::int16_t TxTone = 0;  ///< ToneCode 0..282
    std::int16_t ChSpacing = 0;
    std::int16_t TxPower = 2;
    std::int16_t ScanSkip = 0;
};

/// A row that cannot be taken: the line it starts on (the header is line 1), the column (its
/// header name; empty for the row as a whole), and why: a message number with a detail (the
/// offending value, or a line number for a repeated location).
struct CsvRefusal {
    int Line = 0;
    std::string Column;
    int MessageId = 0;
    std::string Detail;
    bool operator==(const CsvRefusal&) const = default;
};

/// A value taken as the nearest one the radio has (or, on export, written as the nearest the
/// layout has): line 0 on export, the channel number, the column, a message and a detail
/// ("given -> taken").
struct CsvNote {
    int Line = 0;
    int ChNo = 0;
    std::string Column;
    int MessageId = 0;
    std::string Detail;
    bool operator==(const CsvNote&) const = default;
};

/// The text of a message number in the language in force.
using CsvMessageText = std::function<std::string(int messageId)>;

/// A refusal's or a note's reason: its message with the detail in the placeholder (%1).
std::string CsvReasonText(int messageId, const std::string& detail, const CsvMessageText& text);
/// One line of the import's refusals: "Line 5, column Tone: " and the reason (28017, 28018).
std::string CsvRefusalText(const CsvRefusal& refusal, const CsvMessageText& text);
/// One line of the notes: by line number when it names one (import), else by channel (export:
/// "Channel 7, column Mode: " and the reason, 28019, 28020).
std::string CsvNoteText(const CsvNote& note, const CsvMessageText& text);

/// Where each column is in a file: position of the field, or kCsvNoColumn when absent.
struct CsvHeader {
    std::array<int, kCsvColumnCount> Index{};
};
/// Reads a header record: names are matched without regard to case or surrounding blanks;
/// unknown names are ignored; of a repeated name the first counts.
CsvHeader ReadCsvHeader(const CsvRecord& record);

/// The export direction: the 21 fields of one memory channel. freStep is OptFeature.FreStep.
/// Values written as a neighbour (20 kHz spacing, a transmit-inhibited channel's shift, name
/// characters outside ASCII) are appended to notes. A channel without a receive frequency gives
/// an empty vector.
std::vector<std::string> ToCsvRow(const model::ChInfo& ch, int freStep,
                                  std::vector<CsvNote>* notes = nullptr);

/// Outcome of reading one row.
struct CsvRowResult {
    std::optional<CsvChannel> Channel;  ///< set when the row can be taken
    std::vector<CsvRefusal> Refusals;   ///< every reason it cannot, in column order
    std::vector<CsvNote> Notes;
};

/// The import direction: one record read against the header. chNo 0 takes the channel number
/// from Location; otherwise chNo is used and Location is ignored. Frequencies must lie in the
/// band; tones and DCS codes must be in the radio's tone tables; a column the header lacks takes
/// a new channel's default (the older header without RxDtcsCode takes the receive DCS code from
/// DtcsCode). Notes name the values that will be stored as a neighbour, including frequencies
/// moved onto the 5 kHz / 6.25 kHz raster.
CsvRowResult FromCsvRow(const CsvRecord& record, const CsvHeader& header,
                        const codec::BandState& band, int chNo = 0);

// ---- import and export --------------------------------------------------------------------------

struct CsvImportOptions {
    /// 0: rows go to their Location. N (1..128): rows go to N, N+1, ... in file order (each row
    /// takes the next number, taken or refused) and Location is ignored.
    int RenumberFrom = 0;
    /// Empty the channel table (the VFO stays) before the rows are written.
    bool ReplaceAll = false;
};

struct CsvImportRow {
    int Line = 0;
    CsvChannel Channel;
};

/// What the check pass found. Nothing in it is shown text: the window and the tool turn the
/// message numbers into texts.
struct CsvImportCheck {
    std::vector<CsvImportRow> Rows;    ///< rows that can be taken, in file order
    std::vector<CsvRefusal> Refusals;  ///< in line order
    int RefusedRows = 0;               ///< rows with at least one refusal
    std::vector<CsvNote> Notes;        ///< of the rows that can be taken
    /// The file as a whole cannot be imported (no header, Frequency or Location column missing):
    /// its refusals say why and no row can be taken.
    bool FileRefused = false;
};

/// Checks every row of a CSV text against the band; nothing is written.
CsvImportCheck CheckCsvImport(std::string_view text, const codec::BandState& band,
                              const CsvImportOptions& options);

/// Writes the rows of a check (a whole-file refusal writes nothing): with replaceAll the memory
/// channels the file does not give are removed; each row then replaces the channel of its number
/// whole (removed, added again with the row's receive frequency through SetChannelValue, then
/// each field the row gives stored through SetChannelValue; the others keep a new channel's
/// defaults). Ends with CheckFeatureRefs and tells the views. ctx.habits are as they were after
/// the call. Returns the number of channels written.
int ApplyCsvImport(ChannelContext& ctx, const CsvImportCheck& check,
                   const CsvImportOptions& options);

struct CsvExportResult {
    std::string Text;  ///< UTF-8 without byte-order mark, header line, CRLF line ends
    int Channels = 0;
    std::vector<CsvNote> Notes;
};

/// The memory channels that have a receive frequency, by number.
CsvExportResult ExportChannelsCsv(const model::RadioData& data);

/// A frequency in 10 Hz as MHz with 6 decimals ("146.520000").
std::string CsvMhzText(std::int64_t tenHz);

}  // namespace veloran::channels
