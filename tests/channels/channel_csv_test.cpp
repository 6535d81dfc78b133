/*
 * Tests that channel records go to CSV text and come back. The raw reader and writer are tested
 * first, then export of one channel record as a row, then import of one row into a CsvChannel with
 * refusals and notes, then checks of whole files. Last come applying a checked import to a
 * document and full round trips. Whole-file tests share CsvFileFixture, which holds the band, the
 * document `data`, the context `ctx` and the `reporter`. They always call Check first and then
 * pass its CsvImportCheck to ApplyCsvImport, so nothing is written until a whole file has been
 * checked.
 */
#include "channels/channel_csv.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "channel_test_support.h"
#include "codec/message_ids.h"
#include "model/layout.h"

namespace veloran::channels {

// Readable failure output.
void PrintTo(const CsvRefusal& r, std::ostream* os) {
    *os << "{line " << r.Line << ", " << r.Column << ", " << r.MessageId << ", \"" << r.Detail
        << "\"}";
}
// Both PrintTo overloads sit in the same namespace as the types, so gtest finds them by
// argument-dependent lookup. A failing EXPECT_EQ on notes then prints the line, channel, column,
// message id and detail, not raw bytes. A note's fields print in brace order {Line, ChNo, Column,
// MessageId, Detail}, the same order the tests use to build expected CsvNote values.
void PrintTo(const CsvNote& n, std::ostream* os) {
    *os << "{line " << n.Line << ", ch " << n.ChNo << ", " << n.Column << ", " << n.MessageId
        << ", \"" << n.Detail << "\"}";
}

namespace {

using testing::Ch;
using testing::MakeData;

// The 21-column header in the order of kCsvColumnNames. Export is expected to write exactly this
// line, and ReadRow uses it by default, so Row() and this text must list the columns in the same
// order.
const std::string kHeader21 =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
    "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE";
// An older 18-column header with no RxDtcsCode, CrossMode or Power. Rows read under it show which
// defaults the import takes for columns a file does not have.
const std::string kHeader18 =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,Mode,"
    "TStep,Skip,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE";

// Tone codes used below.
constexpr int kTone885 = 9;    // 88.5 Hz
constexpr int kTone1072 = 15;  // 107.2 Hz
constexpr int kTone1273 = 20;  // 127.3 Hz
// The DCS constants are named by code and polarity as the tests expect them to export. For example
// kDcs023I is written as DtcsCode 023 with polarity letter R, and kDcs023N with letter N.
constexpr int kDcs023N = 52;
constexpr int kDcs023I = 168;
constexpr int kDcs025N = 53;
constexpr int kDcs754I = 281;

// ---- the CSV text itself ------------------------------------------------------------------------

TEST(CsvText, ReadsRecordsWithTheLineEachStartsOn) {
    // One reader case: the input text, the records expected with the line each starts on, and the
    // line of an unclosed quote.
    struct Case {
        const char* Name;
        std::string Text;
        std::vector<CsvRecord> Records;
        // Zero when every quote closes; otherwise the line on which the unclosed quoted field
        // opened.
        int UnclosedQuoteLine;
    };
    const Case cases[] = {
        {"LF", "a,b\n1,2\n", {{1, {"a", "b"}}, {2, {"1", "2"}}}, 0},
        {"CRLF, no final line end", "a,b\r\n1,2", {{1, {"a", "b"}}, {2, {"1", "2"}}}, 0},
        {"lone CR", "a\r1\r", {{1, {"a"}}, {2, {"1"}}}, 0},
        {"byte-order mark skipped", "\xEF\xBB\xBFx,y\n", {{1, {"x", "y"}}}, 0},
        {"empty fields kept", "a,,\n", {{1, {"a", "", ""}}}, 0},
        {"blank lines and comma-only rows left out, lines still counted",
         "a\n\n,,\n  \r\nb\n",
         {{1, {"a"}}, {5, {"b"}}},
         0},
        {"quoted comma and doubled quote",
         "\"x,y\",\"say \"\"hi\"\"\"\n",
         {{1, {"x,y", "say \"hi\""}}},
         0},
        {"quoted line breaks count as lines",
         "h\n\"one\ntwo\r\nthree\",z\nnext\n",
         {{1, {"h"}}, {2, {"one\ntwo\r\nthree", "z"}}, {5, {"next"}}},
         0},
        {"quote inside an unquoted field is a character", "ab\"c,d\n", {{1, {"ab\"c", "d"}}}, 0},
        {"text after a closing quote is kept", "\"ab\"c,d\n", {{1, {"abc", "d"}}}, 0},
        {"unclosed quote: records before it kept",
         "a\nb\n\"open\nstill\n",
         {{1, {"a"}}, {2, {"b"}}},
         3},
    };
    // Each case runs under its own trace name. ASSERT_EQ on the record count returns from the
    // whole test, so a size mismatch stops all later cases before the loop indexes past the end.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const CsvReadResult got = ReadCsv(c.Text);
        ASSERT_EQ(got.Records.size(), c.Records.size());
        for (std::size_t i = 0; i < got.Records.size(); ++i) {
            EXPECT_EQ(got.Records[i].Line, c.Records[i].Line) << "record " << i;
            EXPECT_EQ(got.Records[i].Fields, c.Records[i].Fields) << "record " << i;
        }
        EXPECT_EQ(got.UnclosedQuoteLine, c.UnclosedQuoteLine);
    }
}

// A field is quoted only when it holds a comma, a quote, a line break or a leading space; quotes
// inside are doubled. An empty field stays bare, and each record ends in CRLF. Reading the output
// back must give the same seven fields.
TEST(CsvText, QuotesOnlyTheFieldsThatNeedItAndReadsThemBack) {
    std::string out;
    AppendCsvRecord(out, {"plain", "a,b", "say \"x\"", "two\nlines", " lead", "", "88.5"});
    EXPECT_EQ(out, "plain,\"a,b\",\"say \"\"x\"\"\",\"two\nlines\",\" lead\",,88.5\r\n");
    const CsvReadResult back = ReadCsv(out);
    ASSERT_EQ(back.Records.size(), 1u);
    EXPECT_EQ(
        back.Records[0].Fields,
        (std::vector<std::string>{"plain", "a,b", "say \"x\"", "two\nlines", " lead", "", "88.5"}));
}

// ---- export mapping -----------------------------------------------------------------------------

model::ChInfo MakeCh(int chNo, const std::string& rx) {
    // Builds a channel record through the model's own append path. The frequency text is in 10 Hz
    // units, so "43500000" is 435.000000 MHz.
    model::RadioData data;
    // With ChCount at zero the appended channel lands at index 0, which the return reads; the
    // record is returned by value.
    data.ChCount = 0;
    model::AppendChannel(data, static_cast<std::int16_t>(chNo), rx);
    return data.ChList[0];
}

/// Columns Duplex to Power of a row, joined by "|".
std::string Middle(const std::vector<std::string>& row) {
    // Turns the thirteen columns Duplex to Power into one comparable string. The first column gets
    // no leading separator, so a simplex row with an empty Duplex starts with "|".
    std::string out;
    for (int c = kCsvDuplex; c <= kCsvPower; ++c) {
        out += (c == kCsvDuplex ? "" : "|") + row[static_cast<std::size_t>(c)];
    }
    return out;
}

// Each case sets one channel field combination and expects the thirteen middle columns, plus at
// most one note. Unused tone columns are always written with the neutral values 88.5, 88.5, 023,
// NN, 023 and Tone->Tone. TxDir 0, 1 and 2 give "", "-" and "+". Spacing 0 writes NFM and the
// other values FM, with a note for 1. Power 0 to 2 gives Low, Mid and High, and ScanSkip 1 writes
// "S".
TEST(CsvExport, MapsEveryFieldCase) {
    struct Case {
        const char* Name;
        std::uint8_t TxDir;
        const char* Offset;
        int TxInhibit;
        int TxTone;
        int RxTone;
        int Spacing;
        int Power;
        int Skip;
        const char*
            Expected;  // Duplex|Offset|Tone|rTone|cTone|Dtcs|Pol|RxDtcs|Cross|Mode|TStep|Skip|Power
        // Zero means no note is expected; otherwise the message id of the single note.
        int NoteMessage;
    };
    // clang-format off
    const Case cases[] = {
        {"simplex, no tones", 0, "0000000", 0, 0, 0, 0, 2, 0,
         "|0.000000||88.5|88.5|023|NN|023|Tone->Tone|NFM|5.00||High", 0},
        {"simplex keeps no stale magnitude", 0, "0500000", 0, 0, 0, 0, 2, 0,
         "|0.000000||88.5|88.5|023|NN|023|Tone->Tone|NFM|5.00||High", 0},
        {"plus", 2, "0500000", 0, 0, 0, 0, 2, 0,
         "+|5.000000||88.5|88.5|023|NN|023|Tone->Tone|NFM|5.00||High", 0},
        {"minus", 1, "0060000", 0, 0, 0, 0, 2, 0,
         "-|0.600000||88.5|88.5|023|NN|023|Tone->Tone|NFM|5.00||High", 0},
        {"inhibited", 0, "0000000", 1, 0, 0, 0, 2, 0,
         "off|0.000000||88.5|88.5|023|NN|023|Tone->Tone|NFM|5.00||High", 0},
        {"inhibited with a shift: shift not written", 2, "0500000", 1, 0, 0, 0, 2, 0,
         "off|0.000000||88.5|88.5|023|NN|023|Tone->Tone|NFM|5.00||High", msg::CsvNoteShiftNotWritten},
        {"Tone", 0, "0000000", 0, kTone1072, 0, 0, 2, 0,
         "|0.000000|Tone|107.2|88.5|023|NN|023|Tone->Tone|NFM|5.00||High", 0},
        {"TSQL", 0, "0000000", 0, kTone1072, kTone1072, 0, 2, 0,
         "|0.000000|TSQL|88.5|107.2|023|NN|023|Tone->Tone|NFM|5.00||High", 0},
        {"DTCS NN", 0, "0000000", 0, kDcs023N, kDcs023N, 0, 2, 0,
         "|0.000000|DTCS|88.5|88.5|023|NN|023|Tone->Tone|NFM|5.00||High", 0},
        {"DTCS NR", 0, "0000000", 0, kDcs023N, kDcs023I, 0, 2, 0,
         "|0.000000|DTCS|88.5|88.5|023|NR|023|Tone->Tone|NFM|5.00||High", 0},
        {"DTCS RN", 0, "0000000", 0, kDcs023I, kDcs023N, 0, 2, 0,
         "|0.000000|DTCS|88.5|88.5|023|RN|023|Tone->Tone|NFM|5.00||High", 0},
        {"DTCS RR", 0, "0000000", 0, kDcs023I, kDcs023I, 0, 2, 0,
         "|0.000000|DTCS|88.5|88.5|023|RR|023|Tone->Tone|NFM|5.00||High", 0},
        {"Cross Tone->Tone", 0, "0000000", 0, kTone1072, kTone1273, 0, 2, 0,
         "|0.000000|Cross|107.2|127.3|023|NN|023|Tone->Tone|NFM|5.00||High", 0},
        {"Cross Tone->DTCS", 0, "0000000", 0, kTone1072, kDcs754I, 0, 2, 0,
         "|0.000000|Cross|107.2|88.5|023|NR|754|Tone->DTCS|NFM|5.00||High", 0},
        {"Cross DTCS->Tone", 0, "0000000", 0, kDcs023I, kTone885, 0, 2, 0,
         "|0.000000|Cross|88.5|88.5|023|RN|023|DTCS->Tone|NFM|5.00||High", 0},
        {"Cross ->Tone", 0, "0000000", 0, 0, kTone1273, 0, 2, 0,
         "|0.000000|Cross|88.5|127.3|023|NN|023|->Tone|NFM|5.00||High", 0},
        {"Cross ->DTCS", 0, "0000000", 0, 0, kDcs754I, 0, 2, 0,
         "|0.000000|Cross|88.5|88.5|023|NR|754|->DTCS|NFM|5.00||High", 0},
        {"Cross DTCS->", 0, "0000000", 0, kDcs025N, 0, 0, 2, 0,
         "|0.000000|Cross|88.5|88.5|025|NN|023|DTCS->|NFM|5.00||High", 0},
        {"Cross DTCS->DTCS", 0, "0000000", 0, kDcs023N, kDcs754I, 0, 2, 0,
         "|0.000000|Cross|88.5|88.5|023|NR|754|DTCS->DTCS|NFM|5.00||High", 0},
        {"20 kHz written as FM", 0, "0000000", 0, 0, 0, 1, 2, 0,
         "|0.000000||88.5|88.5|023|NN|023|Tone->Tone|FM|5.00||High", msg::CsvNoteSpacing},
        {"25 kHz", 0, "0000000", 0, 0, 0, 2, 2, 0,
         "|0.000000||88.5|88.5|023|NN|023|Tone->Tone|FM|5.00||High", 0},
        {"low power, skipped", 0, "0000000", 0, 0, 0, 0, 0, 1,
         "|0.000000||88.5|88.5|023|NN|023|Tone->Tone|NFM|5.00|S|Low", 0},
        {"mid power", 0, "0000000", 0, 0, 0, 0, 1, 0,
         "|0.000000||88.5|88.5|023|NN|023|Tone->Tone|NFM|5.00||Mid", 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Every case starts from channel 7 at 435 MHz named "AB 1", so only the case's fields
        // differ between rows.
        model::ChInfo ch = MakeCh(7, "43500000");
        ch.ChName.Set("AB 1");
        ch.TxDir = c.TxDir;
        ch.TxOffset.Set(c.Offset);
        ch.TxInhibit = static_cast<std::int16_t>(c.TxInhibit);
        ch.TxTone = static_cast<std::int16_t>(c.TxTone);
        ch.RxTone = static_cast<std::int16_t>(c.RxTone);
        ch.ChSpacing = static_cast<std::int16_t>(c.Spacing);
        ch.TxPower = static_cast<std::int16_t>(c.Power);
        ch.ScanSkip = static_cast<std::int16_t>(c.Skip);
        std::vector<CsvNote> notes;
        // Document step position 0 is passed; notes are collected for the check below.
        const auto row = ToCsvRow(ch, 0, &notes);
        ASSERT_EQ(row.size(), static_cast<std::size_t>(kCsvColumnCount));
        EXPECT_EQ(row[kCsvLocation], "7");
        EXPECT_EQ(row[kCsvName], "AB 1");
        EXPECT_EQ(row[kCsvFrequency], "435.000000");
        EXPECT_EQ(Middle(row), c.Expected);
        // The Comment column through the DVCODE column are always written empty by export.
        for (int col = kCsvComment; col <= kCsvDvCode; ++col) {
            EXPECT_EQ(row[static_cast<std::size_t>(col)], "") << kCsvColumnNames[col];
        }
        if (c.NoteMessage == 0) {
            EXPECT_TRUE(notes.empty());
        } else {
            ASSERT_EQ(notes.size(), 1u);
            // Export notes carry the channel number rather than a file line.
            EXPECT_EQ(notes[0].ChNo, 7);
            EXPECT_EQ(notes[0].MessageId, c.NoteMessage);
        }
    }
}

TEST(CsvExport, StepIsTheDocumentsWhereTheFrequencyLiesOnItElseTheLargestGridItLiesOn) {
    struct Case {
        const char* Rx;  ///< 10 Hz
        int FreStep;     ///< OptFeature.FreStep position
        const char* Step;
    };
    // clang-format off
    const Case cases[] = {
        {"43500000", 0, "5.00"},    {"43500000", 2, "10.00"},  {"43500000", 8, "50.00"},
        {"43515000", 4, "15.00"},   {"43501250", 1, "6.25"},   {"43501250", 3, "12.50"},
        {"43501250", 0, "12.50"},   {"44600625", 0, "6.25"},   {"44600625", 3, "6.25"},
        {"45206250", 0, "12.50"},   {"45206250", 1, "6.25"},   {"43500500", 2, "5.00"},
        {"43500500", 8, "5.00"},    {"43500250", 0, "2.50"},   {"43501750", 5, "2.50"},
        {"43500000", 99, "12.50"},  {"43500010", 0, "5.00"},   {"43500010", 2, "10.00"},
        {"43500010", 99, "5.00"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Rx) + " step " + std::to_string(c.FreStep));
        // MakeCh builds a new channel for each case, so only the frequency and step position vary.
        EXPECT_EQ(ToCsvRow(MakeCh(1, c.Rx), c.FreStep)[kCsvTStep], c.Step);
    }
}

TEST(CsvExport, FrequencyTexts) {
    model::ChInfo ch = MakeCh(1, "43501250");
    // 43501250 in 10 Hz units is printed with six decimals as 435.012500.
    EXPECT_EQ(ToCsvRow(ch, 1)[kCsvFrequency], "435.012500");
    ch.RxFre.Set("06600000");
    // A leading zero in the stored text is not printed: "06600000" becomes 66.000000.
    EXPECT_EQ(ToCsvRow(ch, 0)[kCsvFrequency], "66.000000");
    ch.RxFre.Set("FFFFFFFF");
    // A frequency text that is not decimal digits gives an empty row, which the row size check
    // elsewhere would catch.
    EXPECT_TRUE(ToCsvRow(ch, 0).empty());
}

TEST(CsvExport, NameBytesOutsideAsciiAreWrittenAsQuestionMarks) {
    // The file is UTF-8; a name byte above 127 has no known character.
    model::ChInfo ch = MakeCh(4, "43500000");
    ch.ChName.Set(
        "A\xB0"
        "B");
    std::vector<CsvNote> notes;
    EXPECT_EQ(ToCsvRow(ch, 0, &notes)[kCsvName], "A?B");
    EXPECT_EQ(notes, (std::vector<CsvNote>{{0, 4, "Name", msg::CsvNoteNameBytes, "A?B"}}));
}

TEST(CsvExport, WholeFileHasHeaderCrlfNoByteOrderMarkAndChannelsByNumber) {
    // MakeData adds channels 12 and 3 at 412 and 403 MHz in this band. Export must list them by
    // channel number, 3 before 12, not in slot order.
    const auto band = codec::MakeBandState("400 - 470 MHz");
    model::RadioData data = MakeData(band, {12, 3});
    data.ChList[static_cast<std::size_t>(model::FindChannel(data, 3))].ChName.Set("A,B");
    const CsvExportResult out = ExportChannelsCsv(data);
    // Two channels are counted: the memory channels in the document.
    EXPECT_EQ(out.Channels, 2);
    // The text starts with the header itself, so no byte-order mark is written. A name with a
    // comma is quoted, and every row, including the last, ends in CRLF.
    EXPECT_EQ(out.Text,
              kHeader21 + "\r\n" +
                  "3,\"A,B\",403.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,NFM,5.00,,High,"
                  ",,,,\r\n" +
                  "12,,412.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,NFM,5.00,,High,,,,,"
                  "\r\n");
}

// ---- import mapping -----------------------------------------------------------------------------

/// A 21-column row as the other programmer writes it for channel 1 on 435 MHz, with the given
/// columns replaced.
std::string Row(const std::map<std::string, std::string>& given) {
    // Starts from a neutral channel-1 row at 435 MHz in FM at High power with no tone. Each case
    // then overrides only the columns it tests.
    std::map<std::string, std::string> fields{
        {"Location", "1"},      {"Name", "CH1"},        {"Frequency", "435.000000"},
        {"Duplex", ""},         {"Offset", "0.000000"}, {"Tone", ""},
        {"rToneFreq", "88.5"},  {"cToneFreq", "88.5"},  {"DtcsCode", "023"},
        {"DtcsPolarity", "NN"}, {"RxDtcsCode", "023"},  {"CrossMode", "Tone->Tone"},
        {"Mode", "FM"},         {"TStep", "5.00"},      {"Skip", ""},
        {"Power", "High"}};
    // The given map overrides the defaults, and a given key may also be a column with no default
    // here.
    for (const auto& [k, v] : given) {
        fields[k] = v;
    }
    std::string out;
    // Joins the fields in kCsvColumnNames order. Columns with no entry, Comment to DVCODE, are
    // inserted as empty strings by operator[], so every row has all 21 fields.
    for (int c = 0; c < kCsvColumnCount; ++c) {
        out += (c == 0 ? "" : ",") + fields[std::string(kCsvColumnNames[c])];
    }
    return out;
}

CsvRowResult ReadRow(const std::string& row, const std::string& header = kHeader21) {
    const CsvReadResult read = ReadCsv(header + "\r\n" + row + "\r\n");
    EXPECT_EQ(read.Records.size(), 2u);
    const auto band = codec::MakeBandState("400 - 470 MHz");
    // The header record is mapped to column positions, and the row is checked against the 400 to
    // 470 MHz band. If the record count check failed, at() throws rather than read past the end.
    return FromCsvRow(read.Records.at(1), ReadCsvHeader(read.Records.at(0)), band);
}

// Each case gives column overrides and the channel values import must produce. Shift is in 10 Hz
// units, Spacing 0 is narrow and 2 wide, and Power 0 to 2 is Low to High. A split Offset is a
// transmit frequency, so split 440 on 435 gives plus 500000 and split 425.5 gives minus 950000.
// Tone reads rToneFreq only; TSQL reads cToneFreq for both directions; DTCS reads DtcsCode for
// both directions. Cross reads tx from rToneFreq or DtcsCode and rx from cToneFreq or RxDtcsCode.
// The polarity's first letter is transmit and the second is receive. A power given in watts maps
// to the nearest level and is noted unless exact.
TEST(CsvImport, MapsEveryFieldCase) {
    struct Case {
        const char* Name;
        std::map<std::string, std::string> Given;
        int TxDir;
        std::int64_t Shift;
        bool Inhibit;
        int TxTone;
        int RxTone;
        int Spacing;
        int Power;
        int Skip;
        // When non-zero, exactly one note with this id is expected.
        int NoteMessage;  // 0: none
    };
    // clang-format off
    const Case cases[] = {
        {"simplex", {}, 0, 0, false, 0, 0, 2, 2, 0, 0},
        {"plus", {{"Duplex", "+"}, {"Offset", "5.000000"}}, 2, 500000, false, 0, 0, 2, 2, 0, 0},
        {"minus", {{"Duplex", "-"}, {"Offset", "0.600000"}}, 1, 60000, false, 0, 0, 2, 2, 0, 0},
        {"split up", {{"Duplex", "split"}, {"Offset", "440.000000"}}, 2, 500000, false, 0, 0, 2, 2, 0, 0},
        {"split down", {{"Duplex", "split"}, {"Offset", "425.500000"}}, 1, 950000, false, 0, 0, 2, 2, 0, 0},
        {"split on the receive frequency", {{"Duplex", "split"}, {"Offset", "435"}}, 0, 0, false, 0, 0, 2, 2, 0, 0},
        {"off", {{"Duplex", "off"}, {"Offset", "5.000000"}}, 0, 0, true, 0, 0, 2, 2, 0, 0},
        {"Tone", {{"Tone", "Tone"}, {"rToneFreq", "107.2"}, {"cToneFreq", "127.3"}}, 0, 0, false, kTone1072, 0, 2, 2, 0, 0},
        {"TSQL", {{"Tone", "TSQL"}, {"rToneFreq", "127.3"}, {"cToneFreq", "107.2"}}, 0, 0, false, kTone1072, kTone1072, 2, 2, 0, 0},
        {"DTCS NN", {{"Tone", "DTCS"}, {"DtcsCode", "023"}, {"RxDtcsCode", "754"}}, 0, 0, false, kDcs023N, kDcs023N, 2, 2, 0, 0},
        {"DTCS NR", {{"Tone", "DTCS"}, {"DtcsPolarity", "NR"}}, 0, 0, false, kDcs023N, kDcs023I, 2, 2, 0, 0},
        {"DTCS RN", {{"Tone", "DTCS"}, {"DtcsPolarity", "RN"}}, 0, 0, false, kDcs023I, kDcs023N, 2, 2, 0, 0},
        {"DTCS RR", {{"Tone", "DTCS"}, {"DtcsPolarity", "RR"}}, 0, 0, false, kDcs023I, kDcs023I, 2, 2, 0, 0},
        {"DCS code without leading zero", {{"Tone", "DTCS"}, {"DtcsCode", "23"}}, 0, 0, false, kDcs023N, kDcs023N, 2, 2, 0, 0},
        {"Cross Tone->Tone", {{"Tone", "Cross"}, {"rToneFreq", "107.2"}, {"cToneFreq", "127.3"}}, 0, 0, false, kTone1072, kTone1273, 2, 2, 0, 0},
        {"Cross Tone->DTCS", {{"Tone", "Cross"}, {"CrossMode", "Tone->DTCS"}, {"rToneFreq", "107.2"}, {"RxDtcsCode", "754"}, {"DtcsPolarity", "NR"}}, 0, 0, false, kTone1072, kDcs754I, 2, 2, 0, 0},
        {"Cross DTCS->Tone", {{"Tone", "Cross"}, {"CrossMode", "DTCS->Tone"}, {"DtcsCode", "023"}, {"DtcsPolarity", "RN"}, {"cToneFreq", "88.5"}}, 0, 0, false, kDcs023I, kTone885, 2, 2, 0, 0},
        {"Cross ->Tone", {{"Tone", "Cross"}, {"CrossMode", "->Tone"}, {"cToneFreq", "127.3"}}, 0, 0, false, 0, kTone1273, 2, 2, 0, 0},
        {"Cross ->DTCS", {{"Tone", "Cross"}, {"CrossMode", "->DTCS"}, {"RxDtcsCode", "754"}, {"DtcsPolarity", "NR"}}, 0, 0, false, 0, kDcs754I, 2, 2, 0, 0},
        {"Cross DTCS->", {{"Tone", "Cross"}, {"CrossMode", "DTCS->"}, {"DtcsCode", "025"}}, 0, 0, false, kDcs025N, 0, 2, 2, 0, 0},
        {"Cross DTCS->DTCS", {{"Tone", "Cross"}, {"CrossMode", "DTCS->DTCS"}, {"DtcsCode", "023"}, {"RxDtcsCode", "754"}, {"DtcsPolarity", "NR"}}, 0, 0, false, kDcs023N, kDcs754I, 2, 2, 0, 0},
        {"Cross without CrossMode is Tone->Tone", {{"Tone", "Cross"}, {"CrossMode", ""}, {"rToneFreq", "107.2"}, {"cToneFreq", "127.3"}}, 0, 0, false, kTone1072, kTone1273, 2, 2, 0, 0},
        {"NFM", {{"Mode", "NFM"}}, 0, 0, false, 0, 0, 0, 2, 0, 0},
        {"empty mode: new channel's spacing", {{"Mode", ""}}, 0, 0, false, 0, 0, 0, 2, 0, 0},
        {"skip S", {{"Skip", "S"}}, 0, 0, false, 0, 0, 2, 2, 1, 0},
        {"priority scan P: not skipped, noted", {{"Skip", "P"}}, 0, 0, false, 0, 0, 2, 2, 0, msg::CsvNotePriorityScan},
        {"power Low", {{"Power", "Low"}}, 0, 0, false, 0, 0, 2, 0, 0, 0},
        {"power Mid", {{"Power", "Mid"}}, 0, 0, false, 0, 0, 2, 1, 0, 0},
        {"power med", {{"Power", "med"}}, 0, 0, false, 0, 0, 2, 1, 0, 0},
        {"power empty: default", {{"Power", ""}}, 0, 0, false, 0, 0, 2, 2, 0, 0},
        {"5.0W is High exactly", {{"Power", "5.0W"}}, 0, 0, false, 0, 0, 2, 2, 0, 0},
        {"4W nearest High", {{"Power", "4W"}}, 0, 0, false, 0, 0, 2, 2, 0, msg::CsvNotePower},
        {"2.0W nearest Mid", {{"Power", "2.0W"}}, 0, 0, false, 0, 0, 2, 1, 0, msg::CsvNotePower},
        {"0.5W nearest Low", {{"Power", "0.5W"}}, 0, 0, false, 0, 0, 2, 0, 0, msg::CsvNotePower},
        {"50W nearest High", {{"Power", "50W"}}, 0, 0, false, 0, 0, 2, 2, 0, msg::CsvNotePower},
        {"unused tone columns are not checked", {{"rToneFreq", "1.0"}, {"DtcsCode", "999"}, {"DtcsPolarity", "??"}}, 0, 0, false, 0, 0, 2, 2, 0, 0},
        {"long name cut", {{"Name", "Repeater"}}, 0, 0, false, 0, 0, 2, 2, 0, msg::CsvNoteName},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const CsvRowResult got = ReadRow(Row(c.Given));
        // The streamed message is only evaluated when the assertion fails, so Refusals[0] is read
        // only when a refusal exists. The same holds for Notes[0] further down.
        ASSERT_TRUE(got.Refusals.empty())
            << got.Refusals[0].Column << " " << got.Refusals[0].MessageId;
        ASSERT_TRUE(got.Channel);
        // Every case keeps channel 1 at 43500000 (435 MHz), so these two fields check that
        // overrides never disturb them.
        const CsvChannel& ch = *got.Channel;
        EXPECT_EQ(ch.ChNo, 1);
        EXPECT_EQ(ch.RxFre, 43500000);
        EXPECT_EQ(ch.TxDir, c.TxDir);
        EXPECT_EQ(ch.TxShift, c.Shift);
        EXPECT_EQ(ch.TxInhibit, c.Inhibit);
        EXPECT_EQ(ch.TxTone, c.TxTone);
        EXPECT_EQ(ch.RxTone, c.RxTone);
        EXPECT_EQ(ch.ChSpacing, c.Spacing);
        EXPECT_EQ(ch.TxPower, c.Power);
        EXPECT_EQ(ch.ScanSkip, c.Skip);
        if (c.NoteMessage == 0) {
            EXPECT_TRUE(got.Notes.empty()) << got.Notes[0].MessageId;
        } else {
            ASSERT_EQ(got.Notes.size(), 1u);
            EXPECT_EQ(got.Notes[0].MessageId, c.NoteMessage);
            EXPECT_EQ(got.Notes[0].Line, 2);
        }
    }
}

/// A name a spreadsheet would run as a formula is written with an apostrophe in front; the
/// import takes that one apostrophe off before its name rule, so a name comes back as the rule
/// makes it of the name itself.
TEST(CsvImport, FormulaNamesAreWrittenAsTextAndComeBackThroughTheNameRule) {
    // One case per name: the name as stored, the cell export is expected to write, and the name
    // import is expected to give back. Export puts an apostrophe before names starting with =, +,
    // -, @ or an apostrophe. Import removes one apostrophe and then applies the name rule, so
    // "''AB" loses one apostrophe to the import and the other to the rule, and comes back as "AB".
    struct Case {
        const char* Name;  // ChName as the record holds it
        const char* Cell;  // what the file holds
        const char* Back;  // the name an import of the cell gives
    };
    const Case cases[] = {
        {"=1+1", "'=1+1", "11"}, {"+5", "'+5", "5"},
        {"-AB", "'-AB", "AB"},   {"@SUM", "'@SUM", "SUM"},
        {"'AB", "''AB", "AB"},   {"AB=1", "AB=1", "AB1"},
        {"A-1", "A-1", "A1"},    {"CH1", "CH1", "CH1"},
        {" AB", " AB", " AB"},   {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        model::ChInfo ch = MakeCh(4, "43500000");
        ch.ChName.Set(c.Name);
        // A null note list is accepted when notes are not wanted.
        const auto row = ToCsvRow(ch, 0, nullptr);
        EXPECT_EQ(row[kCsvName], c.Cell);
        std::string line;
        AppendCsvRecord(line, row);
        // AppendCsvRecord ends the record with CRLF, two characters, which are cut here because
        // ReadRow adds its own.
        line.resize(line.size() - 2);  // ReadRow adds the line end
        const CsvRowResult got = ReadRow(line);
        ASSERT_TRUE(got.Channel);
        EXPECT_EQ(got.Channel->Name, c.Back);
        // A note only where the rule changed the name itself, never for the apostrophe.
        EXPECT_EQ(got.Notes.empty(), std::string(c.Back) == c.Name);
    }
    // An apostrophe a spreadsheet user typed before a name is not part of it either.
    const CsvRowResult typed = ReadRow(Row({{"Name", "'AB1"}}));
    ASSERT_TRUE(typed.Channel);
    EXPECT_EQ(typed.Channel->Name, "AB1");
    EXPECT_TRUE(typed.Notes.empty());
}

// The name rule upper-cases letters, drops characters it does not allow, and cuts the name to
// five. A leading space is kept, and an empty name stays empty without a note. "\"A,B\"" goes into
// Row raw, so the reader sees a quoted field A,B, and the rule then drops the comma. The
// three-byte UTF-8 character is dropped, leaving "1".
TEST(CsvImport, NamesBecomeWhatTheNameBoxesAccept) {
    struct Case {
        const char* Given;
        const char* Name;
        bool Noted;
    };
    const Case cases[] = {
        {"AB 1", "AB 1", false},
        {"ab1", "AB1", true},
        {"Repeater", "REPEA", true},
        {"W1-AW", "W1AW", true},
        {"\"A,B\"", "AB", true},
        {"\xE4\xB8\xAD"
         "1",
         "1", true},
        {"", "", false},
        {" AB", " AB", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Given);
        // Each case changes only the Name column of the default row.
        const CsvRowResult got = ReadRow(Row({{"Name", c.Given}}));
        ASSERT_TRUE(got.Channel);
        EXPECT_EQ(got.Channel->Name, c.Name);
        EXPECT_EQ(got.Notes.size(), c.Noted ? 1u : 0u);
    }
}

TEST(CsvImport, NotesFrequenciesMovedOntoTheRaster) {
    // 435.00300 lies on neither grid: the write path moves it down to 435.00000; an Offset with
    // 1 Hz precision goes to the nearest 10 Hz and then onto the grid as well.
    const CsvRowResult got =
        ReadRow(Row({{"Frequency", "435.003000"}, {"Duplex", "+"}, {"Offset", "5.000001"}}));
    ASSERT_TRUE(got.Channel);
    // Both values were moved, so two notes come back in column order: Frequency, then Offset. Each
    // note's detail is "given -> stored".
    ASSERT_EQ(got.Notes.size(), 2u);
    EXPECT_EQ(got.Notes[0],
              (CsvNote{2, 1, "Frequency", msg::CsvNoteFrequency, "435.003000 -> 435.000000"}));
    EXPECT_EQ(got.Notes[1],
              (CsvNote{2, 1, "Offset", msg::CsvNoteFrequency, "5.000001 -> 5.000000"}));
    // 6.25 kHz raster channels are kept as they are.
    EXPECT_TRUE(ReadRow(Row({{"Frequency", "446.006250"}})).Notes.empty());
}

// A refused row gives no channel and no notes, and every bad column is refused, not just the
// first. Location must lie in 1 to 128. A fraction is not a number, and 1e300 is out of band
// rather than malformed. A plus shift of 40 from 435 leaves the band at 475 MHz, and minus 5 from
// 401 gives 396 MHz. A negative Offset is refused even with "-". Tone columns are checked only
// where the tone mode reads them.
TEST(CsvImport, RefusesEachBadValueWithItsColumnAndReason) {
    struct Case {
        const char* Name;
        std::map<std::string, std::string> Given;
        std::vector<CsvRefusal> Refusals;
    };
    // clang-format off
    const Case cases[] = {
        {"location 0", {{"Location", "0"}}, {{2, "Location", msg::CsvNoSuchLocation, "0"}}},
        {"location 129", {{"Location", "129"}}, {{2, "Location", msg::CsvNoSuchLocation, "129"}}},
        {"location not a number", {{"Location", "A1"}}, {{2, "Location", msg::CsvNotANumber, "A1"}}},
        {"location fraction", {{"Location", "1.5"}}, {{2, "Location", msg::CsvNotANumber, "1.5"}}},
        {"location empty", {{"Location", ""}}, {{2, "Location", msg::CsvValueMissing, ""}}},
        {"frequency below band", {{"Frequency", "146.520000"}}, {{2, "Frequency", msg::CsvOutOfBand, "146.520000"}}},
        {"frequency above band", {{"Frequency", "470.000010"}}, {{2, "Frequency", msg::CsvOutOfBand, "470.000010"}}},
        {"frequency malformed", {{"Frequency", "435.5.1"}}, {{2, "Frequency", msg::CsvNotANumber, "435.5.1"}}},
        {"frequency huge", {{"Frequency", "1e300"}}, {{2, "Frequency", msg::CsvOutOfBand, "1e300"}}},
        {"frequency missing", {{"Frequency", ""}}, {{2, "Frequency", msg::CsvValueMissing, ""}}},
        {"shift leaves band", {{"Duplex", "+"}, {"Offset", "40.000000"}}, {{2, "Offset", msg::CsvOutOfBand, "40.000000"}}},
        {"shift below band", {{"Frequency", "401.000000"}, {"Duplex", "-"}, {"Offset", "5"}}, {{2, "Offset", msg::CsvOutOfBand, "5"}}},
        {"shift malformed", {{"Duplex", "-"}, {"Offset", "x"}}, {{2, "Offset", msg::CsvNotANumber, "x"}}},
        {"negative shift", {{"Duplex", "-"}, {"Offset", "-5"}}, {{2, "Offset", msg::CsvOutOfBand, "-5"}}},
        {"split outside band", {{"Duplex", "split"}, {"Offset", "146.000000"}}, {{2, "Offset", msg::CsvOutOfBand, "146.000000"}}},
        {"unknown duplex", {{"Duplex", "x"}}, {{2, "Duplex", msg::CsvValueNotOffered, "x"}}},
        {"unknown tone mode", {{"Tone", "TSQL-R"}}, {{2, "Tone", msg::CsvValueNotOffered, "TSQL-R"}}},
        {"unknown cross mode", {{"Tone", "Cross"}, {"CrossMode", "Tone->"}}, {{2, "CrossMode", msg::CsvValueNotOffered, "Tone->"}}},
        {"CTCSS tone not in the list", {{"Tone", "Tone"}, {"rToneFreq", "69.4"}}, {{2, "rToneFreq", msg::CsvToneNotOffered, "69.4"}}},
        {"CTCSS tone malformed", {{"Tone", "TSQL"}, {"cToneFreq", "x"}}, {{2, "cToneFreq", msg::CsvNotANumber, "x"}}},
        {"CTCSS tone missing", {{"Tone", "TSQL"}, {"cToneFreq", ""}}, {{2, "cToneFreq", msg::CsvValueMissing, ""}}},
        {"DCS code not in the list", {{"Tone", "DTCS"}, {"DtcsCode", "024"}}, {{2, "DtcsCode", msg::CsvDcsNotOffered, "024"}}},
        {"DCS code malformed", {{"Tone", "DTCS"}, {"DtcsCode", "D023N"}}, {{2, "DtcsCode", msg::CsvNotANumber, "D023N"}}},
        {"receive DCS not in the list", {{"Tone", "Cross"}, {"CrossMode", "->DTCS"}, {"RxDtcsCode", "999"}}, {{2, "RxDtcsCode", msg::CsvDcsNotOffered, "999"}}},
        {"bad polarity", {{"Tone", "DTCS"}, {"DtcsPolarity", "NX"}}, {{2, "DtcsPolarity", msg::CsvValueNotOffered, "NX"}}},
        {"mode the radio has not", {{"Mode", "AM"}}, {{2, "Mode", msg::CsvValueNotOffered, "AM"}}},
        {"unknown skip", {{"Skip", "X"}}, {{2, "Skip", msg::CsvValueNotOffered, "X"}}},
        {"unknown power", {{"Power", "Max"}}, {{2, "Power", msg::CsvValueNotOffered, "Max"}}},
        {"several at once, in column order",
         {{"Location", "200"}, {"Frequency", "146.52"}, {"Tone", "Tone"}, {"rToneFreq", "69.4"}},
         {{2, "Location", msg::CsvNoSuchLocation, "200"},
          {2, "Frequency", msg::CsvOutOfBand, "146.52"},
          {2, "rToneFreq", msg::CsvToneNotOffered, "69.4"}}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const CsvRowResult got = ReadRow(Row(c.Given));
        // got.Channel is tested as a bool, so a refused row is expected to leave it empty.
        EXPECT_FALSE(got.Channel);
        EXPECT_EQ(got.Refusals, c.Refusals);
        EXPECT_TRUE(got.Notes.empty());
    }
}

TEST(CsvImport, OlderHeaderTakesDefaultsForTheMissingColumns) {
    // No RxDtcsCode, CrossMode or Power: power is a new channel's (High), a Cross row is
    // Tone->Tone, and the receive DCS code comes from DtcsCode.
    const std::string row = "3,OLD,435.500000,-,5.000000,TSQL,88.5,100.0,023,NN,NFM,12.50,S,,,,,";
    // Under kHeader18 the row's fields are, in order, location 3, minus 5 MHz, TSQL with cToneFreq
    // 100.0, NFM and skip S.
    const CsvRowResult got = ReadRow(row, kHeader18);
    ASSERT_TRUE(got.Channel) << got.Refusals.size();
    EXPECT_EQ(got.Channel->ChNo, 3);
    // With no Power column the level is 2, High.
    EXPECT_EQ(got.Channel->TxPower, 2);
    EXPECT_EQ(got.Channel->RxTone, 13);  // 100.0 Hz
    EXPECT_EQ(got.Channel->TxTone, 13);
    // "-" gives TxDir 1, "S" gives ScanSkip 1, and NFM gives spacing 0.
    EXPECT_EQ(got.Channel->TxDir, 1);
    EXPECT_EQ(got.Channel->ScanSkip, 1);
    EXPECT_EQ(got.Channel->ChSpacing, 0);

    // With no CrossMode column, Cross falls back to Tone->Tone, so DtcsCode 754 and NR are not
    // read.
    const std::string cross = "4,X,435.5,,0,Cross,88.5,88.5,754,NR,NFM,5.00,,,,,,";
    const CsvRowResult crossGot = ReadRow(cross, kHeader18);
    ASSERT_TRUE(crossGot.Channel);
    EXPECT_EQ(crossGot.Channel->TxTone, kTone885);  // Tone->Tone: 88.5 both ways
    EXPECT_EQ(crossGot.Channel->RxTone, kTone885);
}

TEST(CsvImport, OlderHeaderWithCrossModeTakesTheReceiveDcsFromDtcsCode) {
    // Once the header has CrossMode, ->DTCS applies, and the receive code must come from DtcsCode
    // because RxDtcsCode is still absent.
    const std::string header = kHeader18 + ",CrossMode";
    const CsvRowResult got =
        ReadRow("4,X,435.5,,0,Cross,88.5,88.5,754,NR,NFM,5.00,,,,,,,->DTCS", header);
    ASSERT_TRUE(got.Channel);
    EXPECT_EQ(got.Channel->TxTone, 0);
    // 754 with NR gives the inverted receive code and no transmit tone.
    EXPECT_EQ(got.Channel->RxTone, kDcs754I);
}

// ---- whole files --------------------------------------------------------------------------------

struct CsvFileFixture : testing::ChannelFixture {
    // Runs the whole-file check against the fixture's band; options default to keeping Location
    // numbers and not replacing the document.
    CsvImportCheck Check(const std::string& text, CsvImportOptions options = {}) {
        return CheckCsvImport(text, band, options);
    }
    /// Imports text in place of every channel, expecting neither refusals nor notes; returns
    /// how many channels it stored.
    int ImportAllCleanly(const std::string& text) {
        // The check runs first and the apply uses its result, in that order, as for every apply in
        // these tests.
        const CsvImportCheck check = Check(text);
        EXPECT_TRUE(check.Refusals.empty());
        EXPECT_TRUE(check.Notes.empty());
        CsvImportOptions options;
        // ReplaceAll makes the import stand in for every memory channel rather than merge into
        // them.
        options.ReplaceAll = true;
        return ApplyCsvImport(ctx, check, options);
    }
    // The channel numbers of the accepted rows, in file order, for comparing against expected
    // lists.
    std::vector<int> Numbers(const CsvImportCheck& check) {
        std::vector<int> out;
        for (const auto& row : check.Rows) {
            out.push_back(row.Channel.ChNo);
        }
        return out;
    }
};

// The file is checked as the other programmer writes it, against this band.
TEST_F(CsvFileFixture, FileAsTheOtherProgrammerWritesItForThisBand) {
    // Its header, its CRLF line ends, its neutral tone columns, a quoted name with a comma and a
    // comment spanning two lines.
    const std::string file =
        kHeader21 + "\r\n" +
        "1,RPT A,438.775000,-,7.600000,Tone,88.5,88.5,023,NN,023,Tone->Tone,FM,12.50,,High,"
        "\"Rptr, north\",,,,\r\n"
        "2,\"S,X\",433.500000,,0.000000,TSQL,88.5,110.9,023,NN,023,Tone->Tone,NFM,12.50,S,Low,"
        "\"line one\r\nline two\",,,,\r\n"
        "5,DCS,446.006250,split,440.006250,DTCS,88.5,88.5,754,RN,023,Tone->Tone,NFM,6.25,,5.0W,"
        ",,,,\r\n"
        "6,X,435.000000,,0.000000,Cross,88.5,88.5,023,NN,165,->DTCS,NFM,5.00,,Mid,,,,,\r\n";
    const CsvImportCheck check = Check(file);
    EXPECT_FALSE(check.FileRefused);
    // The streamed line and column are read only if the assertion fails.
    EXPECT_TRUE(check.Refusals.empty()) << check.Refusals[0].Line << check.Refusals[0].Column;
    EXPECT_EQ(Numbers(check), (std::vector<int>{1, 2, 5, 6}));
    EXPECT_EQ(check.Rows[2].Line, 5);  // the comment of line 3 spans lines 3 and 4
    ASSERT_EQ(check.Notes.size(), 1u);
    EXPECT_EQ(check.Notes[0], (CsvNote{3, 2, "Name", msg::CsvNoteName, "S,X -> SX"}));
    // Rows[2] is channel 5: a split to 440.00625 from 446.00625 is a minus shift of 6 MHz, 600000
    // in 10 Hz units.
    EXPECT_EQ(check.Rows[2].Channel.TxDir, 1);
    EXPECT_EQ(check.Rows[2].Channel.TxShift, 600000);
    EXPECT_EQ(check.Rows[2].Channel.TxTone, 281);  // 754 inverted
    EXPECT_EQ(check.Rows[2].Channel.RxTone, 165);  // 754 normal
}

TEST_F(CsvFileFixture, AnotherRadiosFileRefusesExactlyItsBadRows) {
    // Exported for a radio with other locations, another band and an extra column, LF only, a
    // quoted comment over two lines before the bad rows.
    const std::string file =
        "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
        "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE,"
        "Bank\n"
        "0,CALL,446.000000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,5.0W,\"a\nb\",,,,,"
        "A\n"
        "1,OK,446.012500,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,12.50,,1.0W,,,,,,A\n"
        "2,VHF,146.520000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,5.0W,,,,,,\n"
        "3,TONE,446.100000,,0.000000,Tone,69.4,88.5,023,NN,023,Tone->Tone,FM,5.00,,5.0W,,,,,,\n"
        "4,DCS,446.200000,,0.000000,DTCS,88.5,88.5,024,NN,023,Tone->Tone,FM,5.00,,5.0W,,,,,,\n"
        "5,AM,446.300000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,AM,5.00,,5.0W,,,,,,\n"
        "199,HI,446.400000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,5.0W,,,,,,\n"
        "1,AGAIN,446.500000,,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,5.0W,,,,,,\n";
    const CsvImportCheck check = Check(file);
    EXPECT_FALSE(check.FileRefused);
    EXPECT_EQ(Numbers(check), (std::vector<int>{1}));
    const std::vector<CsvRefusal> expected{
        {2, "Location", msg::CsvNoSuchLocation, "0"},
        {5, "Frequency", msg::CsvOutOfBand, "146.520000"},
        {6, "rToneFreq", msg::CsvToneNotOffered, "69.4"},
        {7, "DtcsCode", msg::CsvDcsNotOffered, "024"},
        {8, "Mode", msg::CsvValueNotOffered, "AM"},
        {9, "Location", msg::CsvNoSuchLocation, "199"},
        {10, "Location", msg::CsvLocationRepeated, "4"},
    };
    EXPECT_EQ(check.Refusals, expected);
    // RefusedRows counts rows, not refusals: seven bad rows here.
    EXPECT_EQ(check.RefusedRows, 7);
}

// Header names are matched without regard to case or surrounding spaces, so " FREQUENCY " and
// "power" are found. Columns the file lacks take defaults, and the name rule turns "x" into "X".
TEST_F(CsvFileFixture, ColumnsInAnyOrderUnknownOnesIgnored) {
    const std::string file =
        "power, FREQUENCY ,Extra,location,name\n"
        "Low,435.100000,whatever,9,x\n";
    const CsvImportCheck check = Check(file);
    ASSERT_EQ(check.Rows.size(), 1u);
    EXPECT_TRUE(check.Refusals.empty());
    EXPECT_EQ(check.Rows[0].Channel.ChNo, 9);
    EXPECT_EQ(check.Rows[0].Channel.RxFre, 43510000);
    EXPECT_EQ(check.Rows[0].Channel.TxPower, 0);
    EXPECT_EQ(check.Rows[0].Channel.Name, "X");
}

TEST_F(CsvFileFixture, RefusesTheWholeFileWithoutItsRequiredColumns) {
    struct Case {
        const char* Name;
        std::string Text;
        CsvImportOptions Options;
        std::vector<CsvRefusal> Refusals;
    };
    const Case cases[] = {
        {"empty file", "", {}, {{1, "", msg::CsvNoHeader, ""}}},
        {"blank lines only", "\r\n\r\n", {}, {{1, "", msg::CsvNoHeader, ""}}},
        {"no Frequency", "Location,Name\n1,A\n", {}, {{1, "", msg::CsvColumnMissing, "Frequency"}}},
        {"no Location",
         "Name,Frequency\nA,435\n",
         {},
         {{1, "", msg::CsvColumnMissing, "Location"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const CsvImportCheck check = Check(c.Text, c.Options);
        EXPECT_TRUE(check.FileRefused);
        EXPECT_TRUE(check.Rows.empty());
        EXPECT_EQ(check.Refusals, c.Refusals);
    }
    // Renumbering needs no Location.
    CsvImportOptions renumber;
    // With RenumberFrom set, rows are numbered 4, 5 in file order, so a file with no Location
    // column is accepted.
    renumber.RenumberFrom = 4;
    const CsvImportCheck check = Check("Name,Frequency\nA,435\nB,436\n", renumber);
    EXPECT_FALSE(check.FileRefused);
    EXPECT_EQ(Numbers(check), (std::vector<int>{4, 5}));
}

TEST_F(CsvFileFixture, RenumberPlacesRowsInFileOrderIgnoringLocation) {
    const std::string file = kHeader21 + "\n" + Row({{"Location", "0"}}) + "\n" +
                             Row({{"Location", "0"}, {"Frequency", "1"}}) + "\n" +
                             Row({{"Location", "77"}}) + "\n";
    CsvImportOptions options;
    options.RenumberFrom = 127;
    // Both numbers are counted even for refused rows, so a refusal does not shift the numbers
    // after it.
    const CsvImportCheck check = Check(file, options);
    // Every row takes the next number, refused or not; past 128 there is no channel.
    EXPECT_EQ(Numbers(check), (std::vector<int>{127}));
    const std::vector<CsvRefusal> expected{{3, "Frequency", msg::CsvOutOfBand, "1"},
                                           {4, "Location", msg::CsvNoSuchLocation, "129"}};
    EXPECT_EQ(check.Refusals, expected);
    EXPECT_EQ(check.RefusedRows, 2);
}

TEST_F(CsvFileFixture, UnclosedQuoteRefusesItsRowAndKeepsTheOnesBefore) {
    const std::string file =
        kHeader21 + "\n" + Row({}) + "\n" + Row({{"Location", "2"}}) + "\n3,\"open,435.000000\n";
    const CsvImportCheck check = Check(file);
    EXPECT_EQ(Numbers(check), (std::vector<int>{1, 2}));
    // The unclosed quote refuses its row with an empty column and empty detail, while rows 1 and 2
    // before it stay.
    EXPECT_EQ(check.Refusals, (std::vector<CsvRefusal>{{4, "", msg::CsvQuoteNotClosed, ""}}));
}

// ---- applying an import -------------------------------------------------------------------------

TEST_F(CsvFileFixture, RowReplacesTheWholeChannelOthersStay) {
    // Channel 5 is given non-default fields that the CSV has no column for, to show that a row
    // replaces the whole channel.
    data = MakeData(band, {1, 5, 9});
    model::ChInfo& five = data.ChList[static_cast<std::size_t>(model::FindChannel(data, 5))];
    five.BusyLock = 1;
    five.Whisper = 1;
    five.IdCode.Set("12345");
    five.RxTone = kTone1072;
    five.TxTone = kTone1072;
    // Channel 9 is not in the file; its bytes are kept to prove the merge leaves it untouched.
    const auto nineBefore =
        model::layout::ToBytes(data.ChList[static_cast<std::size_t>(model::FindChannel(data, 9))]);

    const CsvImportCheck check = Check(
        kHeader21 + "\n" + Row({{"Location", "5"}, {"Frequency", "440.000000"}, {"Name", "N5"}}) +
        "\n" + Row({{"Location", "20"}, {"Tone", "Tone"}, {"rToneFreq", "127.3"}}) + "\n");
    ASSERT_EQ(check.Rows.size(), 2u);
    // The test sets the habit to false and expects it still false after the apply.
    ctx.Habits.UseOffset = false;
    // Default options merge: channel 5 is replaced, channel 20 is added, and the count of stored
    // rows, 2, is returned.
    EXPECT_EQ(ApplyCsvImport(ctx, check, {}), 2);
    EXPECT_FALSE(ctx.Habits.UseOffset);

    const model::ChInfo* c5 = Ch(data, 5);
    ASSERT_NE(c5, nullptr);
    EXPECT_EQ(c5->RxFre.Text(), "44000000");
    EXPECT_EQ(c5->ChName.Text(), "N5");
    // Fields with no column go back to a new channel's values: BusyLock 0, Whisper 0, IdCode
    // "000", and no tones, because the default row has an empty Tone.
    EXPECT_EQ(c5->BusyLock, 0);
    EXPECT_EQ(c5->Whisper, 0);
    EXPECT_EQ(c5->IdCode.Text(), "000");
    EXPECT_EQ(c5->RxTone, 0);
    EXPECT_EQ(c5->TxTone, 0);
    const model::ChInfo* c20 = Ch(data, 20);
    ASSERT_NE(c20, nullptr);
    // Tone mode sets only the transmit tone, so channel 20 has 127.3 Hz out and nothing on
    // receive.
    EXPECT_EQ(c20->TxTone, kTone1273);
    EXPECT_EQ(c20->RxTone, 0);
    EXPECT_NE(Ch(data, 1), nullptr);
    EXPECT_EQ(model::layout::ToBytes(*Ch(data, 9)), nineBefore);
    // The VFO entry stays in the document after a merge.
    EXPECT_NE(Ch(data, model::kVfoChNo), nullptr);
}

TEST_F(CsvFileFixture, ReplaceAllKeepsTheVfoAndTheCurrentChannelItGives) {
    // Channel 3 is both the current and the priority channel before the import.
    data = MakeData(band, {1, 2, 3, 4});
    data.RadioSetting.OptFeature.UhfCurCh = 3;
    data.RadioSetting.OptFeature.PriorityCh = 3;
    const auto vfoBefore = model::layout::ToBytes(*Ch(data, model::kVfoChNo));
    const CsvImportCheck check = Check(kHeader21 + "\n" + Row({{"Location", "3"}, {"Skip", "S"}}) +
                                       "\n" + Row({{"Location", "7"}}) + "\n");
    CsvImportOptions options;
    options.ReplaceAll = true;
    EXPECT_EQ(ApplyCsvImport(ctx, check, options), 2);
    // Channels 3 and 7 from the file plus the VFO make three entries; channels 1, 2 and 4 are
    // gone.
    EXPECT_EQ(data.ChCount, 3);
    EXPECT_EQ(Ch(data, 1), nullptr);
    EXPECT_EQ(Ch(data, 2), nullptr);
    EXPECT_EQ(Ch(data, 4), nullptr);
    EXPECT_NE(Ch(data, 7), nullptr);
    EXPECT_EQ(model::layout::ToBytes(*Ch(data, model::kVfoChNo)), vfoBefore);
    // Channel 3 is still present, so the current-channel setting stays 3.
    EXPECT_EQ(data.RadioSetting.OptFeature.UhfCurCh, 3);
    // A skipped channel cannot stay the priority channel.
    EXPECT_EQ(data.RadioSetting.OptFeature.PriorityCh, 0);
}

// A check refused as a whole stores nothing and returns 0, even with ReplaceAll. The full file
// image compares equal before and after.
TEST_F(CsvFileFixture, FileRefusalWritesNothing) {
    data = MakeData(band, {1, 2});
    const auto before = model::ToFileImage(data);
    CsvImportOptions options;
    options.ReplaceAll = true;
    EXPECT_EQ(ApplyCsvImport(ctx, Check("Name\nA\n"), options), 0);
    EXPECT_EQ(model::ToFileImage(data), before);
}

// Three shift cases go through the normal write path. Minus 0.6 MHz shows signed as -0.60000. A
// split to 445.0125 MHz shows unsigned, as the transmit frequency, with TxStep625 set to 1. "off"
// sets TxInhibit and leaves TxDir 0. The reporter must show nothing.
TEST_F(CsvFileFixture, SignedShiftsStoredThroughTheWritePath) {
    const CsvImportCheck check =
        Check(kHeader21 + "\n" + Row({{"Location", "2"}, {"Duplex", "-"}, {"Offset", "0.600000"}}) +
              "\n" + Row({{"Location", "3"}, {"Duplex", "split"}, {"Offset", "445.012500"}}) +
              "\n" + Row({{"Location", "4"}, {"Duplex", "off"}}) + "\n");
    ApplyCsvImport(ctx, check, {});
    EXPECT_EQ(TxShow(2, true), "-0.60000");
    EXPECT_EQ(TxShow(3, false), "445.01250");
    EXPECT_EQ(Ch(data, 3)->TxStep625, 1);
    EXPECT_EQ(Ch(data, 4)->TxInhibit, 1);
    EXPECT_EQ(Ch(data, 4)->TxDir, 0);
    EXPECT_TRUE(reporter.Shown.empty());
}

// For each case the check's notes predict what will be stored, and the test compares that
// prediction with what the write path actually stores.
TEST_F(CsvFileFixture, NotedFrequenciesAreTheOnesTheWritePathStores) {
    struct Case {
        const char* Frequency;
        const char* Duplex;
        const char* Offset;
    };
    const Case cases[] = {
        {"435.003000", "", "0"},
        {"435.007500", "+", "5.003000"},
        {"435.006250", "-", "0.601000"},
        {"400.002000", "+", "0.006250"},
        {"469.999000", "split", "400.002100"},
        {"435.0000004", "-", "1.0000004"},
        {"446.006250", "split", "446.000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Frequency) + " " + c.Duplex + " " + c.Offset);
        data = MakeData(band, {1});
        const CsvImportCheck check = Check(kHeader21 + "\n" +
                                           Row({{"Location", "3"},
                                                {"Frequency", c.Frequency},
                                                {"Duplex", c.Duplex},
                                                {"Offset", c.Offset}}) +
                                           "\n");
        // With no Frequency note the expected receive text is the checked RxFre itself.
        ASSERT_EQ(check.Rows.size(), 1u);
        std::string rx = CsvMhzText(check.Rows[0].Channel.RxFre);
        std::string offset;
        for (const auto& note : check.Notes) {
            // The detail of a note is "given -> stored", so the text after "-> " is the predicted
            // stored value.
            const std::string taken = note.Detail.substr(note.Detail.find("-> ") + 3);
            (note.Column == "Frequency" ? rx : offset) = taken;
        }
        ApplyCsvImport(ctx, check, {});
        const model::ChInfo* ch = Ch(data, 3);
        ASSERT_NE(ch, nullptr);
        // The stored frequency, in 10 Hz units, is formatted the same way for comparison.
        EXPECT_EQ(CsvMhzText(std::stoll(ch->RxFre.Text())), rx);
        if (!offset.empty()) {
            const bool split = std::string(c.Duplex) == "split";
            // The shown offset has five decimals, and the appended "0" matches the note's six. For
            // example "5.00000" becomes "5.000000". The sign is dropped for + and -.
            const std::string stored =
                split ? TxShow(3, false) : TxShow(3, true).substr(1);  // without the sign
            EXPECT_EQ(stored + "0", offset);
        }
    }
}

// ---- round trip ---------------------------------------------------------------------------------

/// A document with all 128 memory channels, each field the layout carries varied over its values.
model::RadioData FullDocument(const codec::BandState& band) {
    // MakeData with no numbers gives a document with the VFO but no memory channels, so the loop
    // fills channels 1 to 128.
    model::RadioData data = MakeData(band, {});
    model::SilentReporter silent;
    const int tones[][2] = {{0, 0},
                            {kTone1072, 0},
                            {kTone1072, kTone1072},
                            {kDcs023N, kDcs023N},
                            {kDcs023I, kDcs023N},
                            {kTone1072, kTone1273},
                            {kTone1072, kDcs754I},
                            {kDcs023I, kTone885},
                            {0, kTone1273},
                            {0, kDcs754I},
                            {kDcs025N, 0},
                            {kDcs023N, kDcs754I},
                            {50, 282}};
    const char* shifts[] = {"", "+5", "-0.6", "+0.00625", "-9.5"};
    const char* names[] = {"", "A", "AB 1", "ZZZZZ", " X"};
    // Channels added in a shuffled order: slot order must not matter.
    for (int i = 0; i < model::kMaxMemoryChannel; ++i) {
        // 37 and 128 share no factor, so n = (i*37) % 128 + 1 takes each number from 1 to 128
        // exactly once, in shuffled order.
        const int n = (i * 37) % model::kMaxMemoryChannel + 1;
        // A frequency in 10 Hz units: 410 MHz plus n times 12.5 kHz, plus 6.25 kHz when n is a
        // multiple of 4. For example n = 4 gives 41050625, or 410.50625 MHz.
        const std::int64_t rx =
            41000000 + static_cast<std::int64_t>(n) * 12500 + (n % 4 == 0 ? 625 : 0);
        const int slot = AddChannel(data, n, CsvMhzText(rx), band, silent);
        model::ChInfo& ch = data.ChList[static_cast<std::size_t>(slot)];
        // Shifts cycle with n % 5, and the empty entry leaves the channel simplex.
        if (const char* shift = shifts[n % 5]; *shift != '\0') {
            WriteTxFre(ch, shift, true, band, silent);
        }
        ch.ChName.Set(names[n % 5]);
        ch.TxTone = static_cast<std::int16_t>(tones[n % 13][0]);
        ch.RxTone = static_cast<std::int16_t>(tones[n % 13][1]);
        // Spacing, power and skip each cycle on their own modulus, so every value occurs across
        // the 128 channels.
        ch.ChSpacing = static_cast<std::int16_t>(n % 2 == 0 ? 0 : 2);
        ch.TxPower = static_cast<std::int16_t>(n % 3);
        ch.ScanSkip = static_cast<std::int16_t>(n % 7 == 0 ? 1 : 0);
        // Every eleventh channel transmits nothing: its shift is written as 0, the offset text is
        // zeroed, and TxInhibit is set.
        if (n % 11 == 0) {
            WriteTxFre(ch, "0", true, band, silent);
            ch.TxOffset.Set("0000000");
            ch.TxInhibit = 1;
        }
    }
    return data;
}

TEST_F(CsvFileFixture, RoundTripGivesTheSameChannelBytes) {
    // Carried by the layout: frequency, shift, name, tones, spacing (12.5 and 25 kHz), power,
    // scan skip, transmit inhibit. Left at their defaults here because the layout has no column
    // for them: busy lock, PTT ID, optional signalling, scrambler, compander, whisper,
    // talk-around, reverse, auto-dial, ID code, signalling relation.
    const model::RadioData full = FullDocument(band);
    // 128 memory channels plus the VFO entry.
    ASSERT_EQ(full.ChCount, 129);
    const CsvExportResult out = ExportChannelsCsv(full);
    EXPECT_EQ(out.Channels, 128);
    // No notes means export could express every field the full document uses.
    EXPECT_TRUE(out.Notes.empty());

    data = MakeData(band, {1, 2});
    // The target starts with other channels 1 and 2; ReplaceAll removes them, and all 128 are
    // stored with neither refusals nor notes.
    EXPECT_EQ(ImportAllCleanly(out.Text), 128);
    EXPECT_EQ(data.ChCount, 129);
    // The loop runs up to the VFO number, so the VFO is compared as well, and it must survive
    // ReplaceAll byte for byte.
    for (int n = 1; n <= model::kVfoChNo; ++n) {
        SCOPED_TRACE(n);
        ASSERT_NE(Ch(data, n), nullptr);
        EXPECT_EQ(model::layout::ToBytes(*Ch(data, n)), model::layout::ToBytes(*Ch(full, n)));
    }
    // And the second export is the same text.
    EXPECT_EQ(ExportChannelsCsv(data).Text, out.Text);
    // The reporter must show nothing during either import or export.
    EXPECT_TRUE(reporter.Shown.empty());
}

TEST_F(CsvFileFixture, StepsOffTheDocumentsGridRoundTripToTheSameChannels) {
    // A 10 kHz document with channels on the 6.25, 12.5 and 5 kHz grids: each row states a step
    // its frequency lies on, and the import of the file gives the same channels back.
    model::RadioData source = MakeData(band, {});
    // The expected steps are 6.25 for 446.00625, 12.50 for 452.0625 and 435.0125, and 5.00 for
    // 435.005. 435.01 lies on the document's own 10 kHz step and is written as 10.00.
    source.RadioSetting.OptFeature.FreStep = 2;  // 10 kHz
    model::SilentReporter silent;
    const std::pair<int, const char*> channels[] = {
        {1, "446.00625"}, {2, "452.0625"}, {3, "435.0125"}, {4, "435.005"}, {5, "435.01"}};
    for (const auto& [n, rx] : channels) {
        AddChannel(source, n, rx, band, silent);
    }
    const CsvExportResult out = ExportChannelsCsv(source);
    const CsvReadResult read = ReadCsv(out.Text);
    // One header record plus five channel rows.
    ASSERT_EQ(read.Records.size(), 6u);
    std::vector<std::string> steps;
    for (std::size_t i = 1; i < read.Records.size(); ++i) {
        steps.push_back(read.Records[i].Fields.at(kCsvTStep));
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"6.25", "12.50", "12.50", "5.00", "10.00"}));

    // Importing the file back must store the five channels byte for byte, so each stated step must
    // be one that its frequency lies on.
    EXPECT_EQ(ImportAllCleanly(out.Text), 5);
    for (const auto& [n, rx] : channels) {
        SCOPED_TRACE(rx);
        ASSERT_NE(Ch(data, n), nullptr);
        EXPECT_EQ(model::layout::ToBytes(*Ch(data, n)), model::layout::ToBytes(*Ch(source, n)));
    }
}

}  // namespace
}  // namespace veloran::channels
