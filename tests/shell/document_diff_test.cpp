// The difference list of two documents: what counts as a difference and how each one reads.

#include "shell/document_diff.h"
#include "common/test_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "codec/message_ids.h"
#include "link/memory_map.h"
#include "model/radio_data.h"
#include "model/text_escape.h"
#include "shell/lang_text.h"
#include "shell/new_document.h"
#include "shell/sample_radio.h"

namespace veloran::shell {

/// A difference as the tool prints it, in test failure messages.
void PrintTo(const DiffLine& line, std::ostream* out) {
    *out << line.What << ": " << line.Before << " -> " << line.After;
}

namespace {

/// Message texts as "#id", so a line shows which message it used.
std::string Lookup(int id) {
    // Messages that take values keep their placeholders, so the values show in the lines.
    if (id == msg::DiffLine) {
        // The line template keeps its three placeholders, so DiffLineText gives e.g. "CurModel:
        // ZT515 → ZT515G".
        return "%1: %2 \u2192 %3";
    }
    // DiffChannel keeps %1 so channel lines read "#<id> <channel number>", which is how the tests
    // build their expected prefixes.
    return "#" + std::to_string(id) + (id == msg::DiffChannel ? " %1" : "");
}

/// Message texts in Chinese: "消息" and the number, so a line shows which message it used.
std::string ChineseLookup(int id) {
    return "\u6D88\u606F" + std::to_string(id) + (id == msg::DiffChannel ? " %1" : "");
}

/// A factory-blank radio: every byte of the image FF.
model::Document BlankRadioDocument() {
    // Setting Saved equal to Working leaves the blank document unmodified; only its data differs
    // from the sample.
    model::RadioImage image;
    image.fill(0xFF);
    model::Document doc;
    doc.Working = model::FromFileImage(image);
    doc.Saved = doc.Working;
    return doc;
}

// Builds expected escape runs, e.g. Repeated("\\xFF", 12) for twelve escaped bytes.
std::string Repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) {
        all += text;
    }
    return all;
}

// Accepts only bytes from space (0x20) through tilde (0x7E).
bool IsPrintableAscii(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return c >= 0x20 && c < 0x7F; });
}

// FindChannel maps a channel number to its slot index; slots need not be in channel-number order,
// as the swap case shows.
model::ChInfo& Channel(model::Document& doc, int chNo) {
    return doc.Working.ChList[static_cast<std::size_t>(model::FindChannel(doc.Working, chNo))];
}

// Sets the text and its length together; the length 4 matches the four digits.
void SetCodeText(model::DtmfCode& code) {
    code.Code.Set("9876");
    code.CodeLen = 4;
}

TEST(DocumentDiff, ChangesThatTheScreensDoNotShowAsChangesGiveNoLine) {
    const model::Document sample = SampleRadioDocument();
    // Each edit changes storage without changing what the screens show: channels are matched by
    // number, not slot; an empty name in either form is equal; the Saved image is not compared.
    const std::vector<std::pair<const char*, std::function<void(model::Document&)>>> cases = {
        {"slots exchanged",
         [](model::Document& doc) { std::swap(doc.Working.ChList[0], doc.Working.ChList[3]); }},
        {"empty name as NUL and spaces",
         [](model::Document& doc) { Channel(doc, 129).ChName.SetEmpty(); }},
        {"unused slot", [](model::Document& doc) { doc.Working.ChList[100].ChNo = 100; }},
        {"saved image", [](model::Document& doc) { doc.Saved.ChCount = 1; }},
    };
    for (const auto& [name, edit] : cases) {
        SCOPED_TRACE(name);
        model::Document changed = sample;
        edit(changed);
        // Argument order is before, then after; an empty result means no difference line.
        EXPECT_TRUE(DiffDocuments(sample, changed, Lookup).empty());
    }
}

/// The document as a write and a read give it back: EncodeImage, then DecodeImage into a copy.
model::Document RoundTrip(model::Document doc) {
    // Encoding into a zeroed memory image and decoding back gives what a write and a read of the
    // radio would leave; decode messages go to a silent reporter.
    link::MemImage image{};
    link::EncodeImage(doc, image);
    link::StickyFeatureBits sticky{};
    model::SilentReporter silent;
    link::DecodeImage(image, doc, sticky, silent);
    return doc;
}

model::Document NewDocumentOfDefaults() {
    model::Document doc;
    model::SilentReporter silent;
    NewDocument(doc, model::NewDocumentEnv{}, silent);
    return doc;
}

TEST(DocumentDiff, ADocumentAndItsOwnRoundTripThroughTheRadioImageAreEqual) {
    const std::vector<std::pair<const char*, model::Document>> documents = {
        {"new document", NewDocumentOfDefaults()},
        {"sample radio", SampleRadioDocument()},
        {"new ZT515G document",
         [] {
             model::Document doc = NewDocumentOfDefaults();
             doc.CurModel = "ZT515G";
             return doc;
         }()},
    };
    for (const auto& [name, doc] : documents) {
        SCOPED_TRACE(name);
        // Comparing with an empty vector, rather than calling empty(), lets gtest print any
        // unexpected lines through PrintTo.
        EXPECT_EQ(DiffDocuments(doc, RoundTrip(doc), Lookup), std::vector<DiffLine>{});
        EXPECT_EQ(DiffDocuments(RoundTrip(doc), doc, Lookup), std::vector<DiffLine>{});
    }
}

TEST(DocumentDiff, FmMemoriesAndTestFrequenciesCompareByWhatTheRadioGetsForThem) {
    const model::Document sample = SampleRadioDocument();
    struct Case {
        const char* Name;
        std::function<void(model::Document&)> Edit;
        std::vector<DiffLine> Lines;
    };
    // An unused memory's text is never compared. A used one is compared as a frequency, so "0881"
    // equals the same digits padded with zeros. For test frequencies, blank equals FFFFFFFF but
    // zeros do not.
    const std::vector<Case> cases = {
        {"unused memory: blank text and zeros",
         [](model::Document& doc) { doc.Working.RadioFreList[9].RadioFre.Set("00000000"); },
         {}},
        {"unused memory: any text",
         [](model::Document& doc) { doc.Working.RadioFreList[9].RadioFre.Set("10800000"); },
         {}},
        {"memory in use: digits and the same digits completed with zeros",
         [](model::Document& doc) { doc.Working.RadioFreList[0].RadioFre.Set("0881"); },
         {}},
        {"test frequency: blank and FFFFFFFF",
         [](model::Document& doc) {
             doc.Working.TestFreList[3].TestTxFre.Set("FFFFFFFF");
             doc.Working.TestFreList[3].TestRxFre.SetEmpty();
         },
         {}},
        {"memory in use: another frequency",
         [](model::Document& doc) { doc.Working.RadioFreList[0].RadioFre.Set("09000000"); },
         {{"RadioFre1", "88.10000", "90.00000"}}},
        {"test frequency: zeros are not blank",
         [](model::Document& doc) { doc.Working.TestFreList[3].TestTxFre.Set("00000000"); },
         {{"TestFreList[3].TestTxFre", sample.Working.TestFreList[3].TestTxFre.Text(),
           "00000000"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        model::Document changed = sample;
        c.Edit(changed);
        EXPECT_EQ(DiffDocuments(sample, changed, Lookup), c.Lines);
    }
}

TEST(DocumentDiff, FieldsWithoutAScreenAndValuesOutsideTheListsStillShow) {
    const model::Document sample = SampleRadioDocument();
    const auto first = sample.Working.ChList[0].ChNo;
    // The channel prefix built the way Lookup fills DiffChannel, e.g. "#<id> 1" for channel 1.
    const std::string ch = "#" + std::to_string(msg::DiffChannel) + " " + std::to_string(first);
    struct Case {
        const char* Name;
        std::function<void(model::Document&)> Edit;
        DiffLine Line;
    };
    const std::vector<Case> cases = {
        {"spare feature field",
         [](model::Document& doc) { doc.Working.RadioSetting.OptFeature.FeatSpare = 5; },
         {"FeatSpare", "0", "5"}},
        {"mark of an empty FM memory",
         [](model::Document& doc) { doc.Working.RadioFreList[19].RadioFreMark = 2; },
         {"RadioFre20.RadioFreMark", "1", "2"}},
        {"test frequency",
         [](model::Document& doc) { doc.Working.TestFreList[4].TestTxFre.Set("12345678"); },
         {"TestFreList[4].TestTxFre", sample.Working.TestFreList[4].TestTxFre.Text(), "12345678"}},
        {"power outside the list",
         [first](model::Document& doc) { Channel(doc, first).TxPower = 7; },
         {ch + " TxPower", "#" + std::to_string(msg::GridHigh), "7"}},
        {"spare channel field",
         [first](model::Document& doc) { Channel(doc, first).ChSpare = -1; },
         {ch + " ChSpare", "0", "-1"}},
        {"derived field whose source is equal",
         [first](model::Document& doc) { Channel(doc, first).RxStep625 ^= 1; },
         {ch + " RxStep625", std::to_string(sample.Working.ChList[0].RxStep625),
          std::to_string(sample.Working.ChList[0].RxStep625 ^ 1)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        model::Document changed = sample;
        c.Edit(changed);
        EXPECT_EQ(DiffDocuments(sample, changed, Lookup), std::vector<DiffLine>{c.Line});
    }
}

TEST(DocumentDiff, LineTextAndModelBand) {
    const model::Document sample = SampleRadioDocument();
    model::Document other = sample;
    other.CurModel = "ZT515G";
    other.Band = codec::MakeBandState("136 - 174 MHz");
    const auto lines = DiffDocuments(sample, other, Lookup);
    // The model line comes first and the band line right after it.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(DiffLineText(lines[0], Lookup), "CurModel: ZT515 \u2192 ZT515G");
    EXPECT_EQ(DiffLineText(lines[1], Lookup), "FreBandText: 400 - 470 MHz \u2192 136 - 174 MHz");
}

TEST(DocumentDiff, TextsFromTheImageShowEscapedAndLanguageTextsAsTheyStand) {
    const model::Document sample = SampleRadioDocument();
    const auto first = sample.Working.ChList[0].ChNo;
    // FillArgs puts the channel number in place of %1 in the message text.
    const std::string ch = FillArgs(ChineseLookup(msg::DiffChannel), {std::to_string(first)});
    const model::ChInfo& sampleCh = sample.Working.ChList[0];
    const std::string ff = "\\xFF";
    const bool keyBeepOn = sample.Working.RadioSetting.OptFeature.KeyBeep == 1;
    struct Case {
        const char* Name;
        std::function<void(model::Document&)> Edit;
        DiffLine Line;
    };
    const std::vector<Case> cases = {
        {"channel name with bytes above 0x7F",
         [first](model::Document& doc) { Channel(doc, first).ChName.Set("\xC4\xE3\xFF"); },
         {ch + " ChName", sampleCh.ChName.Text(), "\\xC4\\xE3" + ff}},
        {"ID code with a control byte and a backslash",
         [first](model::Document& doc) { Channel(doc, first).IdCode.Set("1\a2\\"); },
         {ch + " IdCode", sampleCh.IdCode.Text(), "1\\x072\\\\"}},
        {"power-on text of a blank radio",
         [](model::Document& doc) {
             doc.Working.RadioSetting.OptFeature.PowerOnText.Set(std::string(12, '\xFF'));
         },
         {"PowerOnText", sample.Working.RadioSetting.OptFeature.PowerOnText.Text(),
          Repeated(ff, 12)}},
        {"embedded message line with a control byte",
         [](model::Document& doc) {
             // ESC and DEL are escaped while "[2J" between them stays readable.
             doc.Working.RadioSetting.EmbMsg.EmbMsgLine[0].Set("A\x1B[2JB\x7F");
         },
         {"EmbMsgLine0", sample.Working.RadioSetting.EmbMsg.EmbMsgLine[0].Text(),
          "A\\x1B[2JB\\x7F"}},
        {"test frequency that is not digits",
         [](model::Document& doc) { doc.Working.TestFreList[4].TestTxFre.Set("\xFF\x01"); },
         {"TestFreList[4].TestTxFre", sample.Working.TestFreList[4].TestTxFre.Text(),
          ff + "\\x01"}},
        {"DTMF code with a byte above 0x7F",
         [](model::Document& doc) {
             model::DtmfCode& code = doc.Working.RadioSetting.Dtmf.DtmfMem[0];
             // CodeLen 3 takes in the third byte, so the FF shows escaped after "12".
             code.Code.Set("12\xFF");
             code.CodeLen = 3;
         },
         {"DtmfMem1", "1234", "12" + ff}},
        {"setting's list entry in Chinese",
         [keyBeepOn](model::Document& doc) {
             // The setting is flipped from the sample's own value, so a change happens whichever
             // value the sample has.
             doc.Working.RadioSetting.OptFeature.KeyBeep = keyBeepOn ? 0 : 1;
         },
         {"KeyBeep", ChineseLookup(keyBeepOn ? msg::OptOn : msg::OptOff),
          ChineseLookup(keyBeepOn ? msg::OptOff : msg::OptOn)}},
        {"channel's list entry in Chinese",
         [first](model::Document& doc) { Channel(doc, first).TxPower = 0; },
         {ch + " TxPower", ChineseLookup(msg::GridHigh), ChineseLookup(msg::GridLow)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        model::Document changed = sample;
        c.Edit(changed);
        EXPECT_EQ(DiffDocuments(sample, changed, ChineseLookup), std::vector<DiffLine>{c.Line});
    }
}

TEST(DocumentDiff, TheWindowNamesTheFieldsByTheScreensLabelsInEitherLanguage) {
    const model::Document sample = SampleRadioDocument();
    const auto first = sample.Working.ChList[0].ChNo;
    struct Case {
        const char* Name;
        std::function<void(model::Document&)> Edit;
        /// The field of the line as the tool names it, and the screens' label as a function of
        /// the language's texts.
        std::string ToolName;
        std::function<std::string(const features::TextLookup&)> Label;
    };
    const std::string n = std::to_string(first);
    // A channel field's screen label is the filled DiffChannelScreen text, a space, then the
    // column or dialog label.
    const auto channel = [n](int labelId) {
        return [n, labelId](const features::TextLookup& t) {
            return FillArgs(t(msg::DiffChannelScreen), {n}) + " " + t(labelId);
        };
    };
    const auto plain = [](int labelId) {
        return [labelId](const features::TextLookup& t) { return t(labelId); };
    };
    const bool keyBeepOn = sample.Working.RadioSetting.OptFeature.KeyBeep == 1;
    const std::vector<Case> cases = {
        {"receive frequency", [first](auto& doc) { Channel(doc, first).RxFre.Set("43513750"); },
         "ch " + n + " RxFre", channel(msg::GridRxFrequency)},
        {"transmit frequency",
         [first](auto& doc) {
             Channel(doc, first).TxDir = 2;
             Channel(doc, first).TxOffset.Set("0500000");
         },
         "ch " + n + " TxDir/TxOffset", channel(msg::GridTxFrequency)},
        {"transmit offset that leaves the transmit frequency",
         [first](auto& doc) { Channel(doc, first).TxDir ^= 1; }, "ch " + n + " TxDir/TxOffset",
         channel(msg::GridTxOffset)},
        {"a field only the channel dialog edits",
         [first](auto& doc) { Channel(doc, first).Whisper ^= 1; }, "ch " + n + " Whisper",
         channel(msg::DialogWhisper)},
        {"the VFO", [](auto& doc) { Channel(doc, 129).TxPower = 0; }, "ch VFO TxPower",
         [](const features::TextLookup& t) {
             return t(msg::ReportVfo) + " " + t(msg::GridTxPower);
         }},
        {"option", [](auto& doc) { doc.Working.RadioSetting.OptFeature.SqlLevel = 7; }, "SqlLevel",
         plain(msg::OptSquelchLevel)},
        {"check box option",
         [keyBeepOn](auto& doc) {
             doc.Working.RadioSetting.OptFeature.KeyBeep = keyBeepOn ? 0 : 1;
         },
         "KeyBeep", plain(msg::OptKeyBeep)},
        {"DTMF setting", [](auto& doc) { doc.Working.RadioSetting.Dtmf.DtmfRate = 3; }, "DtmfRate",
         plain(msg::DtmfSpeed)},
        {"DTMF code", [](auto& doc) { SetCodeText(doc.Working.RadioSetting.Dtmf.KillCode); },
         "KillCode", plain(msg::DtmfRemoteKillCode)},
        {"DTMF code memory",
         [](auto& doc) { SetCodeText(doc.Working.RadioSetting.Dtmf.DtmfMem[2]); }, "DtmfMem3",
         [](const features::TextLookup& t) { return t(msg::DtmfAutoDialMemory) + " 3"; }},
        {"message line",
         [](auto& doc) { doc.Working.RadioSetting.EmbMsg.EmbMsgLine[3].Set("BYE"); }, "EmbMsgLine3",
         plain(msg::EmgLine4)},
        {"FM memory",
         [](auto& doc) {
             doc.Working.RadioFreList[6].RadioFreMark = 0;
             doc.Working.RadioFreList[6].RadioFre.Set("09000000");
         },
         "RadioFre7", [](const features::TextLookup& t) { return t(msg::FmCaption) + " 7"; }},
        {"model", [](auto& doc) { doc.CurModel = "ZT515G"; }, "CurModel", plain(msg::InfoModel)},
        {"a field no screen shows",
         [](auto& doc) { doc.Working.RadioSetting.OptFeature.FeatSpare = 1; }, "FeatSpare",
         [](const features::TextLookup&) { return std::string("FeatSpare"); }},
    };
    // Both language files from the source tree are used, so every label must exist in each
    // language.
    const auto folder = std::filesystem::path(VELORAN_SOURCE_DIR) / "resources" / "language";
    for (const char* file : {"english.ini", "chinese.ini"}) {
        const features::TextLookup text = [&](int id) {
            return LangTextFromFile(folder / file, id);
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(file) + ": " + c.Name);
            model::Document changed = sample;
            c.Edit(changed);
            // DiffNames::Screen names fields by screen labels; the default keeps the data model's
            // names.
            const auto screen = DiffDocuments(sample, changed, text, DiffNames::Screen);
            const auto tool = DiffDocuments(sample, changed, text);
            // The field asked about comes first (a model brings its rules' changes after it).
            ASSERT_FALSE(screen.empty());
            ASSERT_EQ(tool.size(), screen.size());
            EXPECT_EQ(screen[0].What, c.Label(text));
            // The tool keeps the data model's names, the values are the same either way.
            // "ch 1 TxPower": the channel as the language's message 27500 puts it.
            const std::size_t space = c.ToolName.find(' ', 3);
            EXPECT_EQ(tool[0].What,
                      c.ToolName.starts_with("ch ")
                          ? FillArgs(text(msg::DiffChannel), {c.ToolName.substr(3, space - 3)}) +
                                c.ToolName.substr(space)
                          : c.ToolName);
            // The naming mode changes only the field name, never the values.
            EXPECT_EQ(screen[0].Before, tool[0].Before);
            EXPECT_EQ(screen[0].After, tool[0].After);
        }
    }
}

TEST(DocumentDiff, ABlankRadioShowsOnlyPrintableText) {
    const model::Document blank = BlankRadioDocument();
    const model::Document sample = SampleRadioDocument();
    const std::string ff = "\\xFF";
    for (const bool blankFirst : {true, false}) {
        SCOPED_TRACE(blankFirst ? "blank first" : "blank second");
        // Both directions are checked, so escaping holds on the before side and on the after side.
        const auto lines = blankFirst ? DiffDocuments(blank, sample, Lookup)
                                      : DiffDocuments(sample, blank, Lookup);
        ASSERT_FALSE(lines.empty());
        for (const DiffLine& line : lines) {
            EXPECT_TRUE(IsPrintableAscii(line.What) && IsPrintableAscii(line.Before) &&
                        IsPrintableAscii(line.After))
                << DiffLineText(line, Lookup);
        }
        // Finds the line by its field name and returns the blank radio's side, or "(no line)" when
        // the field shows no difference.
        const auto blankSide = [&](std::string_view what) -> std::string {
            const auto at = std::ranges::find(lines, what, &DiffLine::What);
            if (at == lines.end()) {
                return "(no line)";
            }
            return blankFirst ? at->Before : at->After;
        };
        // Blank lengths: twelve bytes of power-on text, sixteen per message line and eight per
        // test frequency, each shown as \xFF.
        EXPECT_EQ(blankSide("PowerOnText"), Repeated(ff, 12));
        EXPECT_EQ(blankSide("EmbMsgLine0"), Repeated(ff, 16));
        EXPECT_EQ(blankSide("TestFreList[1].TestRxFre"), Repeated(ff, 8));
        // Both radios leave memory 5 unused: its frequency bytes are never written.
        EXPECT_EQ(blankSide("RadioFre5.RadioFre"), "(no line)");
        // The mark still differs, and its blank side reads -1.
        EXPECT_EQ(blankSide("RadioFre5.RadioFreMark"), "-1");
    }
}

}  // namespace
}  // namespace veloran::shell
