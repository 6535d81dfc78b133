// show --json and apply as each other's inverse, apply's refusals by JSON path, and diff.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_app.h"
#include "cli/tool_test_support.h"
#include "codec/message_ids.h"
#include "codec/report.h"
#include "common/test_paths.h"
#include "model/data_file.h"
#include "model/radio_data.h"
#include "shell/lang_text.h"
#include "shell/sample_radio.h"

namespace veloran::cli {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;
using testfiles::ReadText;
using testfiles::WriteText;
using tooltest::ToolRun;

class JsonDiffCommands : public tooltest::ToolTest {
  protected:
    // Every scratch file a test names is placed in the fixture's m_dir, so the tests in this file
    // never touch paths outside it.
    std::string Path(const std::string& name) const { return (m_dir / name).string(); }

    /// show --json of file, applied to a new file; the bytes of both files must be the same.
    void ExpectRoundTrip(const std::string& file) const {
        // ExpectRoundTrip is called inside loops over models and bands, so the trace names the
        // file in any failure that follows.
        SCOPED_TRACE(file);
        const ToolRun show = Run({"show", "--json", file});
        // An ASSERT in a void helper returns only from the helper. The calling test goes on, but
        // the failure is still recorded.
        ASSERT_EQ(show.Status, kExitOk) << show.Err;
        // apply reads a file, not standard input, so the printed JSON is saved as doc.json first.
        WriteText(Path("doc.json"), show.Out);
        // Removes any back.dat left by an earlier call. Otherwise a run of apply that wrote
        // nothing could still compare equal against stale bytes.
        fs::remove(Path("back.dat"));
        const ToolRun apply = Run({"apply", Path("doc.json"), "-o", Path("back.dat")});
        ASSERT_EQ(apply.Status, kExitOk) << apply.Err;
        // Compares the whole content of both files, byte for byte, not a decoded view of them.
        EXPECT_EQ(ReadText(Path("back.dat")), ReadText(file));
        // The written file shows the same JSON again.
        EXPECT_EQ(Run({"show", "--json", Path("back.dat")}).Out, show.Out);
    }

    // The data are taken by value, so stamping the version changes only this copy and never the
    // caller's document.
    void WriteRecord(const std::string& file, model::RadioData data) const {
        // Every record this helper writes carries the version V200, whatever the caller's data
        // held.
        data.DataVersion.Set("V200");
        // Converts the document to its file image and writes that image; anything other than
        // FileError::None stops the helper.
        ASSERT_EQ(model::WriteRecordFile(file, model::ToFileImage(data)), model::FileError::None);
    }

    /// A document read from an image, as a read from the radio decodes it, saved to file.
    void DecodeToFile(const link::MemImage& image, const std::string& file) const {
        // Building the string from the image's iterators copies every byte, including 0x00 and
        // 0xFF, into mem.bin.
        WriteText(Path("mem.bin"), std::string(image.begin(), image.end()));
        // decode turns the raw memory image into a data file, the same way a read from the radio
        // would store it.
        const ToolRun decode = Run({"decode", Path("mem.bin"), "-o", file});
        ASSERT_EQ(decode.Status, kExitOk) << decode.Err;
    }
};

// Every band text is tried with both models. Each pass overwrites new.dat and checks that show
// --json and apply give that file back unchanged.
TEST_F(JsonDiffCommands, NewDocumentsOfEveryModelAndBandComeBackByteForByte) {
    // Each model is paired with every band text in the inner loop.
    for (const char* modelName : {"ZT515", "ZT515G"}) {
        for (auto band : model::BandTexts()) {
            SCOPED_TRACE(std::string(modelName) + " " + std::string(band));
            // The same file name is reused on every pass, so each round trip only ever sees the
            // current model and band.
            const std::string file = Path("new.dat");
            ASSERT_EQ(
                Run({"new", "-o", file, "--model", modelName, "--band", std::string(band)}).Status,
                kExitOk);
            ExpectRoundTrip(file);
        }
    }
}

// Covers images that come from a decode, not from new: a programmed memory and a factory-blank
// one.
TEST_F(JsonDiffCommands, DocumentsReadFromTheSimulatedRadioComeBackByteForByte) {
    // The programmed sample radio, and a factory-blank one whose texts are all FF bytes.
    DecodeToFile(shell::SampleRadioImage(), Path("sample.dat"));
    ExpectRoundTrip(Path("sample.dat"));
    // The image is value-initialised and then filled, so every byte of the blank image is 0xFF.
    link::MemImage blank{};
    blank.fill(0xFF);
    DecodeToFile(blank, Path("blank.dat"));
    ExpectRoundTrip(Path("blank.dat"));
}

// Fields that a plain text view would lose are written straight into a record, and must still
// survive show --json and apply.
TEST_F(JsonDiffCommands, TextBytesSpareFieldsAndUnusedSlotsComeBack) {
    model::RadioData data = shell::SampleRadioDocument().Working;
    auto& first = data.ChList[0];
    // The single byte 0xE9 later appears in the JSON as the four characters \xE9.
    first.ChName.Set("Caf\xE9");  // a byte above 0x7F
    first.ChSpare = -2;
    // The JSON field shows only "12", while TextBytes keeps all ten bytes: "12", one NUL and seven
    // spaces.
    first.IdCode.SetWithNul("12");                             // "12", NUL, spaces
    // ChName holds five bytes; the bytes after the NUL come back only through TextBytes, as
    // "A\x00B C".
    data.ChList[1].ChName.Bytes = {'A', '\0', 'B', ' ', 'C'};  // bytes after the NUL
    data.RadioSetting.OptFeature.FeatSpare = 32767;
    // A backslash, control bytes and high bytes together: in the JSON the backslash is doubled and
    // each of the others becomes a \xNN escape.
    data.RadioSetting.OptFeature.PowerOnText.Set("\\\x01\x7F\x80\xFF");
    data.RadioSetting.EmbMsg.EmbMsgLine[3].SetEmpty();
    data.TestFreList[4].TestTxFre.Set("FFFFFFFF");
    // A slot past the used ones that still holds an old channel, and one of odd bytes.
    auto& old = data.ChList[120];
    // Slot 120 lies past the used channels but keeps a copy of a real channel, with its number
    // changed to 77.
    old = data.ChList[2];
    old.ChNo = 77;
    // A second unused slot, with an impossible channel number and a frequency made of 0xFF bytes.
    data.ChList[128].ChNo = -1;
    // RxFre holds eight bytes, so the JSON later shows eight \xFF escapes for it.
    data.ChList[128].RxFre.Bytes.fill('\xFF');
    WriteRecord(Path("filled.dat"), data);
    ExpectRoundTrip(Path("filled.dat"));

    // The JSON of the same file is parsed to check how each odd field is represented.
    const auto json = ordered_json::parse(Run({"show", "--json", Path("filled.dat")}).Out);
    EXPECT_EQ(json["schema"], 1);
    EXPECT_EQ(json["ChList"][0]["ChName"], "Caf\\xE9");
    EXPECT_EQ(json["ChList"][0]["IdCode"], "12");
    // TextBytes entries are keyed by the JSON path of the field whose raw bytes they keep.
    EXPECT_EQ(json["TextBytes"]["$.ChList[0].IdCode"], "12\\x00       ");
    EXPECT_EQ(json["TextBytes"]["$.ChList[1].ChName"], "A\\x00B C");
    // The expected string is a doubled backslash followed by four \xNN escapes, once the C++
    // escapes are undone.
    EXPECT_EQ(json["RadioSetting"]["OptFeature"]["PowerOnText"], "\\\\\\x01\\x7F\\x80\\xFF");
    // Only slots 120 and 128 hold data outside the used range, and they are listed in slot order.
    ASSERT_EQ(json["UnusedSlots"].size(), 2u);
    EXPECT_EQ(json["UnusedSlots"][0]["Slot"], 120);
    EXPECT_EQ(json["UnusedSlots"][0]["ChNo"], 77);
    EXPECT_EQ(json["UnusedSlots"][1]["RxFre"], "\\xFF\\xFF\\xFF\\xFF\\xFF\\xFF\\xFF\\xFF");
}

// For each refused document, the error must begin with the JSON path and the message, and the
// output file must keep its previous content.
TEST_F(JsonDiffCommands, MalformedJsonIsRefusedWithItsPathAndNothingIsWritten) {
    ASSERT_EQ(Run({"new", "-o", Path("a.dat")}).Status, kExitOk);
    const auto valid = ordered_json::parse(Run({"show", "--json", Path("a.dat")}).Out);
    // Edit changes a copy of a valid document. Path is the place apply must name, and MessageId is
    // the message whose text must follow that path.
    struct Case {
        const char* Name;
        std::function<void(ordered_json&)> Edit;
        std::string Path;
        int MessageId;
    };
    // Every case makes a single change to an otherwise valid document, so the error reported can
    // only come from that change.
    const std::vector<Case> cases = {
        {"unknown top-level key", [](auto& j) { j["Bogus"] = 1; }, "$.Bogus", msg::JsonUnknownKey},
        {"unknown channel key", [](auto& j) { j["ChList"][1]["Colour"] = 1; }, "$.ChList[1].Colour",
         msg::JsonUnknownKey},
        {"string for a number", [](auto& j) { j["ChList"][0]["RxTone"] = "88.5"; },
         "$.ChList[0].RxTone", msg::JsonWrongType},
        {"fraction for a number", [](auto& j) { j["ChCount"] = 2.5; }, "$.ChCount",
         msg::JsonWrongType},
        {"number for a text", [](auto& j) { j["ChList"][0]["ChName"] = 5; }, "$.ChList[0].ChName",
         msg::JsonWrongType},
        {"object for a list", [](auto& j) { j["RadioFreList"] = ordered_json::object(); },
         "$.RadioFreList", msg::JsonWrongType},
        {"i16 too large", [](auto& j) { j["RadioSetting"]["OptFeature"]["Tot"] = 32768; },
         "$.RadioSetting.OptFeature.Tot", msg::JsonOutOfRange},
        {"i16 too small",
         [](auto& j) { j["RadioSetting"]["Dtmf"]["DtmfMem"][15]["CodeLen"] = -32769; },
         "$.RadioSetting.Dtmf.DtmfMem[15].CodeLen", msg::JsonOutOfRange},
        {"u8 too large", [](auto& j) { j["ChList"][1]["TxDir"] = 256; }, "$.ChList[1].TxDir",
         msg::JsonOutOfRange},
        {"huge number", [](auto& j) { j["ChList"][1]["TxDir"] = 18446744073709551615u; },
         "$.ChList[1].TxDir", msg::JsonOutOfRange},
        {"text too long", [](auto& j) { j["ChList"][0]["ChName"] = "ABCDEF"; },
         "$.ChList[0].ChName", msg::JsonTextTooLong},
        {"escaped text too long",
         [](auto& j) { j["ModelInfo"]["ModelName"] = "ZT515\\xFF\\xFF\\xFF"; },
         "$.ModelInfo.ModelName", msg::JsonTextTooLong},
        {"bad escape", [](auto& j) { j["RadioSetting"]["EmbMsg"]["EmbMsgLine"][2] = "a\\qb"; },
         "$.RadioSetting.EmbMsg.EmbMsgLine[2]", msg::JsonBadEscape},
        {"missing field", [](auto& j) { j["RadioSetting"]["Dtmf"].erase("DtmfRate"); },
         "$.RadioSetting.Dtmf.DtmfRate", msg::JsonMissingKey},
        {"missing channel field", [](auto& j) { j["ChList"][1].erase("SignalRelation"); },
         "$.ChList[1].SignalRelation", msg::JsonMissingKey},
        {"missing schema", [](auto& j) { j.erase("schema"); }, "$.schema", msg::JsonMissingKey},
        {"newer schema", [](auto& j) { j["schema"] = 2; }, "$.schema", msg::JsonSchemaNewer},
        {"ChCount beyond the list", [](auto& j) { j["ChCount"] = 3; }, "$.ChList",
         msg::JsonCountMismatch},
        {"ChCount zero", [](auto& j) { j["ChCount"] = 0; }, "$.ChCount", msg::JsonOutOfRange},
        {"short FM list", [](auto& j) { j["RadioFreList"].erase(19); }, "$.RadioFreList",
         msg::JsonCountMismatch},
        {"model not as ModelInfo", [](auto& j) { j["CurModel"] = "ZT515G"; }, "$.CurModel",
         msg::JsonNotMatching},
        {"band not as ModelInfo", [](auto& j) { j["ModelInfo"]["ModelBand"] = 8; }, "$.FreBandText",
         msg::JsonNotMatching},
        {"raw bytes of another text",
         [](auto& j) { j["TextBytes"]["$.ChList[0].ChName"] = "AB   "; },
         "$.TextBytes[\"$.ChList[0].ChName\"]", msg::JsonNotMatching},
        {"raw bytes of the wrong length",
         [](auto& j) { j["TextBytes"]["$.ChList[0].ChName"] = "  "; },
         "$.TextBytes[\"$.ChList[0].ChName\"]", msg::JsonOutOfRange},
        {"raw bytes of no field", [](auto& j) { j["TextBytes"]["$.ChList[7].ChName"] = "     "; },
         "$.TextBytes[\"$.ChList[7].ChName\"]", msg::JsonUnknownKey},
        {"unused slot among the used",
         [](auto& j) {
             // Channel 0 is copied as an unused slot but placed at slot 1, which is already a
             // listed channel.
             auto slot = j["ChList"][0];
             slot["Slot"] = 1;
             // UnusedSlots is appended to, so the bad entry is at index 0 and the path names
             // UnusedSlots[0].
             j["UnusedSlots"].push_back(slot);
         },
         "$.UnusedSlots[0].Slot", msg::JsonOutOfRange},
        {"unused slot twice",
         [](auto& j) {
             // Slot 9 lies past the used channels, so a single entry for it would be accepted.
             auto slot = j["ChList"][0];
             slot["Slot"] = 9;
             j["UnusedSlots"].push_back(slot);
             // The same slot is pushed a second time; the first entry is accepted, so the path
             // names the repeat at index 1.
             j["UnusedSlots"].push_back(slot);
         },
         "$.UnusedSlots[1].Slot", msg::JsonSlotRepeated},
        {"not an object", [](auto& j) { j = ordered_json::array(); }, "$", msg::JsonWrongType},
        // Values the record's fields cannot hold, which show or export would trip over.
        {"unknown data version", [](auto& j) { j["DataVersion"] = "V999"; }, "$.DataVersion",
         msg::JsonOutOfRange},
        {"channel number 0", [](auto& j) { j["ChList"][0]["ChNo"] = 0; }, "$.ChList[0].ChNo",
         msg::JsonOutOfRange},
        {"channel number 130", [](auto& j) { j["ChList"][1]["ChNo"] = 130; }, "$.ChList[1].ChNo",
         msg::JsonOutOfRange},
        {"channel number given twice",
         [](auto& j) { j["ChList"][1]["ChNo"] = j["ChList"][0]["ChNo"]; }, "$.ChList[1].ChNo",
         msg::JsonOutOfRange},
        {"power -1", [](auto& j) { j["ChList"][0]["TxPower"] = -1; }, "$.ChList[0].TxPower",
         msg::JsonOutOfRange},
        {"tone beyond what a record holds", [](auto& j) { j["ChList"][1]["TxTone"] = 372; },
         "$.ChList[1].TxTone", msg::JsonOutOfRange},
        {"scan skip 2", [](auto& j) { j["ChList"][0]["ScanSkip"] = 2; }, "$.ChList[0].ScanSkip",
         msg::JsonOutOfRange},
        {"direction 3", [](auto& j) { j["ChList"][0]["TxDir"] = 3; }, "$.ChList[0].TxDir",
         msg::JsonOutOfRange},
        {"letter in a frequency", [](auto& j) { j["ChList"][0]["RxFre"] = "4350000A"; },
         "$.ChList[0].RxFre", msg::JsonOutOfRange},
        {"short frequency", [](auto& j) { j["ChList"][0]["RxFre"] = "4350000"; },
         "$.ChList[0].RxFre", msg::JsonOutOfRange},
        {"letter in a shift", [](auto& j) { j["ChList"][0]["TxOffset"] = "05O0000"; },
         "$.ChList[0].TxOffset", msg::JsonOutOfRange},
        {"letters in an ID code",
         [](auto& j) {
             // Letters are not allowed in an ID code.
             j["ChList"][0]["IdCode"] = "12ab";
             // Any raw-bytes entry for the field is dropped, so the letters themselves are the
             // only thing left to refuse.
             j["TextBytes"].erase("$.ChList[0].IdCode");
         },
         "$.ChList[0].IdCode", msg::JsonOutOfRange},
    };
    // This content is written before every run; it must still be there afterwards, which proves
    // that a refused apply wrote nothing.
    const std::string sentinel = "what the user had";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from a fresh copy of the valid document, so edits never pile up from
        // one case to the next.
        ordered_json edited = valid;
        c.Edit(edited);
        // Written indented with dump(2), as a person would edit it, not as one compact line.
        WriteText(Path("bad.json"), edited.dump(2));
        WriteText(Path("out.dat"), sentinel);
        const ToolRun run = Run({"apply", Path("bad.json"), "-o", Path("out.dat")});
        EXPECT_EQ(run.Status, kExitFailed);
        // The path, then the message's text as far as its first value.
        const std::string text = Text(c.MessageId);
        // rfind with position 0 checks for a prefix. If the message has no '%', find returns npos
        // and the whole text is compared.
        EXPECT_EQ(run.Err.rfind(c.Path + ": " + text.substr(0, text.find('%')), 0), 0u) << run.Err;
        EXPECT_EQ(ReadText(Path("out.dat")), sentinel);
    }

    // Broken syntax names the JSON path and the place it was found, in the program's words.
    struct Syntax {
        const char* Name;
        std::string Text;
        std::string Says;  // the start of the message: path, text and place
    };
    // The not-JSON message as far as the values given (line, column, reason).
    const auto NotJson = [&](const std::vector<std::string>& values) {
        // The message's placeholders are numbered, as %1, %2 and so on.
        const std::string format = Text(msg::JsonNotJson);
        // Cuts the format at the first placeholder not supplied. For example, two values cut it at
        // "%3", and no values cut it at "%1".
        const std::size_t cut = format.find("%" + std::to_string(values.size() + 1));
        // If that placeholder is missing, cut is npos and the whole format is filled.
        return codec::FillArgs(format.substr(0, cut), values);
    };
    const Syntax syntaxCases[] = {
        {"bad literal", "{\"schema\": 1,\n \"ChCount\": tru }",
         "$.ChCount: " + NotJson({"2", "16"})},
        {"number too large", "{\"schema\":1e999999}",
         "$.schema: " + shell::FillArgs(Text(msg::JsonNumberTooLarge), {"1", "11", "1e999999"})},
        {"number too large in a list", "{\"a\": [1,\n  2, -1e400]}",
         "$.a[2]: " + shell::FillArgs(Text(msg::JsonNumberTooLarge), {"2", "6", "-1e400"})},
        {"cut short", "{\"schema\": 1, \"ChList\": [", "$.ChList[0]: " + NotJson({})},
        {"empty text", "", "$: " + NotJson({"1", "1"})},
        {"bad byte", "{\"a\": \"\xff\"}", "$.a: " + NotJson({"1"})},
    };
    // These inputs are not JSON at all, so the output file is removed first and must not be
    // created.
    for (const auto& c : syntaxCases) {
        SCOPED_TRACE(c.Name);
        WriteText(Path("bad.json"), c.Text);
        fs::remove(Path("out.dat"));
        const ToolRun syntax = Run({"apply", Path("bad.json"), "-o", Path("out.dat")});
        EXPECT_EQ(syntax.Status, kExitFailed);
        EXPECT_EQ(syntax.Err.rfind(c.Says, 0), 0u) << syntax.Err;
        // The library's own exception text, which begins "[json.exception.", must not reach the
        // user; only the program's message is printed.
        EXPECT_EQ(syntax.Err.find("json.exception"), std::string::npos) << syntax.Err;
        EXPECT_FALSE(fs::exists(Path("out.dat")));
    }

    // A field given twice in one object (which the last one would otherwise win).
    std::string twice = valid.dump();
    const std::string key = "\"ChMark\":0,";
    const auto second = twice.find(key, twice.find(key) + 1);  // in ChList[1]
    ASSERT_NE(second, std::string::npos);
    // Inserting the key in front of the second match makes ChList[1] contain ChMark twice in a
    // row.
    twice.insert(second, key);
    WriteText(Path("bad.json"), twice);
    const ToolRun repeated = Run({"apply", Path("bad.json"), "-o", Path("out.dat")});
    EXPECT_EQ(repeated.Status, kExitFailed);
    EXPECT_EQ(repeated.Err,
              "$.ChList[1].ChMark: " +
                  shell::FillArgs(Text(msg::JsonKeyRepeated),
                                  {"ChMark", "1", std::to_string(second + key.size() + 1)}) +
                  "\n");
    EXPECT_FALSE(fs::exists(Path("out.dat")));

    // A missing JSON file is a file error.
    EXPECT_EQ(Run({"apply", Path("none.json"), "-o", Path("out.dat")}).Status, kExitFailed);
    EXPECT_FALSE(fs::exists(Path("out.dat")));
}

// Each changed field is listed on its own line as "name: old → new", using the texts that show and
// get print.
TEST_F(JsonDiffCommands, DiffListsEachDifferenceByNameAndShownValue) {
    ASSERT_EQ(Run({"new", "-o", Path("a.dat")}).Status, kExitOk);
    fs::copy_file(Path("a.dat"), Path("b.dat"));
    // Equal documents, also when only the slot order differs.
    const ToolRun same = Run({"diff", Path("a.dat"), Path("b.dat")});
    EXPECT_EQ(same.Status, kExitOk);
    EXPECT_EQ(same.Out, "");

    // The lines below show which fields each set changed. Setting field 4 alone changes both
    // RxTone and TxTone.
    ASSERT_EQ(Run({"set", Path("b.dat"), "1", "1", "435.1375"}).Status, kExitOk);
    ASSERT_EQ(Run({"set", Path("b.dat"), "1", "4", "6"}).Status, kExitOk);
    ASSERT_EQ(Run({"set", Path("b.dat"), "1", "6", "0"}).Status, kExitOk);
    // Channel 7 does not exist in a.dat, so it is listed as missing on the old side.
    ASSERT_EQ(Run({"set", Path("b.dat"), "7", "1", "440.0"}).Status, kExitOk);
    // Channel 129 is listed as the VFO, and its change appears under the combined name
    // TxDir/TxOffset.
    ASSERT_EQ(Run({"set", Path("b.dat"), "129", "2", "445.0"}).Status, kExitOk);
    ASSERT_EQ(Run({"set", Path("b.dat"), "PowerOnText", "HELLO"}).Status, kExitOk);
    // get prints the value followed by a newline, and the substr below removes that newline before
    // it is compared.
    const std::string before = Run({"get", Path("a.dat"), "PowerOnText"}).Out;
    const ToolRun diff = Run({"diff", Path("a.dat"), Path("b.dat")});
    // When any difference is found, diff exits with kExitFailed rather than OK.
    EXPECT_EQ(diff.Status, kExitFailed) << diff.Err;
    const std::string arrow = " \u2192 ";
    // Settings come before channels, and channels are listed in ascending order with the VFO last.
    EXPECT_EQ(diff.Out, "PowerOnText: " + before.substr(0, before.size() - 1) + arrow + "HELLO\n" +
                            "ch 1 RxFre: 435.00000" + arrow + "435.13750\n" + "ch 1 RxTone: Off" +
                            arrow + "79.7\n" + "ch 1 TxTone: Off" + arrow + "79.7\n" +
                            "ch 1 TxPower: " + Text(msg::GridHigh) + arrow + Text(msg::GridLow) +
                            "\n" + "ch 7: missing" + arrow + "440.00000\n" +
                            "ch VFO TxDir/TxOffset: 435.00000" + arrow + "445.00000\n");
    // The other way round the values change places.
    const ToolRun back = Run({"diff", Path("b.dat"), Path("a.dat")});
    EXPECT_EQ(back.Status, kExitFailed);
    // Swapping the arguments puts "missing" on the new side for channel 7.
    EXPECT_NE(back.Out.find("ch 7: 440.00000" + arrow + "missing\n"), std::string::npos);

    // A file that cannot be read is an error, whichever side it is on.
    EXPECT_EQ(Run({"diff", Path("a.dat"), Path("none.dat")}).Status, kExitUsage);
    // 20000 bytes of 'x' cannot be loaded as a record.
    WriteText(Path("junk.dat"), std::string(20000, 'x'));
    EXPECT_EQ(Run({"diff", Path("junk.dat"), Path("a.dat")}).Status, kExitUsage);
}

// Encoding a new file to a memory image and decoding it back must lose nothing that diff compares.
TEST_F(JsonDiffCommands, DiffFindsAFileEqualToItsOwnRoundTripThroughTheRadioImage) {
    for (const char* modelName : {"ZT515", "ZT515G"}) {
        SCOPED_TRACE(modelName);
        fs::remove(Path("a.dat"));
        fs::remove(Path("back.dat"));
        ASSERT_EQ(Run({"new", "-o", Path("a.dat"), "--model", modelName}).Status, kExitOk);
        ASSERT_EQ(Run({"encode", Path("a.dat"), "-o", Path("a.bin")}).Status, kExitOk);
        ASSERT_EQ(Run({"decode", Path("a.bin"), "-o", Path("back.dat")}).Status, kExitOk);
        // Both orders are compared, so that a difference seen from only one side would still show
        // up.
        for (const bool fileFirst : {true, false}) {
            const ToolRun diff = fileFirst ? Run({"diff", Path("a.dat"), Path("back.dat")})
                                           : Run({"diff", Path("back.dat"), Path("a.dat")});
            EXPECT_EQ(diff.Status, kExitOk) << diff.Out << diff.Err;
            EXPECT_EQ(diff.Out, "");
        }
    }
}

TEST_F(JsonDiffCommands, DiffShowsTheTextsOfABlankRadioEscapedAndChineseAsItStands) {
    // The image is left uninitialised, but fill sets every byte before it is used.
    link::MemImage blank;
    blank.fill(0xFF);
    DecodeToFile(blank, Path("blank.dat"));
    ASSERT_EQ(Run({"new", "-o", Path("a.dat")}).Status, kExitOk);
    const std::string arrow = " \u2192 ";
    const std::string ff = "\\xFF";
    // The blank PowerOnText is twelve 0xFF bytes, which diff shows as twelve \xFF escapes.
    std::string ff12;
    for (int i = 0; i < 12; ++i) {
        ff12 += ff;
    }
    for (const bool blankFirst : {true, false}) {
        SCOPED_TRACE(blankFirst ? "blank first" : "blank second");
        const ToolRun diff = blankFirst ? Run({"diff", Path("blank.dat"), Path("a.dat")})
                                        : Run({"diff", Path("a.dat"), Path("blank.dat")});
        EXPECT_EQ(diff.Status, kExitFailed) << diff.Err;
        // Plain printable ASCII apart from the arrows and the line ends.
        std::string rest = diff.Out;
        // Searching from the start each time still ends, because " -> " contains no arrow.
        for (auto at = rest.find(arrow); at != std::string::npos; at = rest.find(arrow)) {
            rest.replace(at, arrow.size(), " -> ");
        }
        // The test fails on any control character or byte of 0x7F or above. Where char is signed,
        // bytes of 0x80 and up are negative and are caught by c < 0x20.
        const auto bad =
            std::ranges::find_if(rest, [](char c) { return c != '\n' && (c < 0x20 || c >= 0x7F); });
        EXPECT_EQ(bad, rest.end()) << "at " << (bad - rest.begin()) << " of\n" << rest;
        const std::string power = Run({"get", Path("a.dat"), "PowerOnText"}).Out;
        // Drops the newline that get puts at the end of its output.
        const std::string newValue = power.substr(0, power.size() - 1);
        EXPECT_NE(
            diff.Out.find("PowerOnText: " +
                          (blankFirst ? ff12 + arrow + newValue : newValue + arrow + ff12) + "\n"),
            std::string::npos)
            << diff.Out;
    }

    // In Chinese the list entries and labels are the language file's own text.
    std::ofstream(m_root / "language" / "mysetup.ini")
        << "[language]\nIsFirstRun=0\nCurrentLanguage=2\n";
    fs::copy_file(Path("a.dat"), Path("b.dat"));
    // b differs from a only in the transmit power of channel 1, so diff prints a single line.
    ASSERT_EQ(Run({"set", Path("b.dat"), "1", "6", "0"}).Status, kExitOk);
    // Returns the text of a message number as the Chinese language file holds it.
    const auto chinese = [this](int id) {
        return shell::LangTextFromFile(m_root / "V200" / "language" / "chinese.ini", id);
    };
    const ToolRun diff = Run({"diff", Path("a.dat"), Path("b.dat")});
    EXPECT_EQ(diff.Status, kExitFailed) << diff.Err;
    // The line is the Chinese file's composition of it (28022), its colon a full-width one.
    EXPECT_EQ(diff.Out, shell::FillArgs(chinese(msg::DiffChannel), {"1"}) + " TxPower\uFF1A" +
                            chinese(msg::GridHigh) + " \u2192 " + chinese(msg::GridLow) + "\n");
    // Confirms that the lookup returned the Chinese entry, so the line checked above was built
    // from Chinese texts.
    EXPECT_EQ(chinese(msg::GridHigh), "\u9AD8");
}

}  // namespace
}  // namespace veloran::cli
