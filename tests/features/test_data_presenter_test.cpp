// The test-data window's rules without its widget: the box filter and normalisation, Load and
// Save of ".ted" files, and OK against the document's unsaved-changes check.

#include "features/test_data_presenter.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "channels/key_filter.h"
#include "codec/message_ids.h"
#include "common/test_files.h"
#include "model/data_file.h"

namespace veloran::features {
namespace {

namespace fs = std::filesystem;
using testfiles::ReadBytes;
using testfiles::WriteBytes;

/// Bytes 0x10, 0x11, ... 0x1F: every byte differs, so a shifted or partial copy shows.
link::TestDataBytes Counting(std::uint8_t first = 0x10) {
    // Each byte is first + i, so with the default start the 16 bytes run from 0x10 to 0x1F; the
    // starts used here stay below the uint8 wrap.
    link::TestDataBytes bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(first + i);
    }
    return bytes;
}

// Copies the bytes into a vector so they can be written to a file or compared with a file's
// contents.
std::vector<std::uint8_t> Vec(const link::TestDataBytes& bytes) {
    return {bytes.begin(), bytes.end()};
}

// Only bytes 0 to 10 have a box, eleven in all, and each is shown as decimal text; an index
// outside that range, on either side, gives an empty text.
TEST(TestDataPresenterTest, OpensWithTheWorkingBytesAndShowsBytes0To10InDecimal) {
    link::TestDataBytes working = Counting();
    working[0] = 0;
    working[1] = 255;
    working[2] = 7;
    const TestDataPresenter presenter(working);
    EXPECT_EQ(presenter.Buffer(), working);
    EXPECT_EQ(presenter.BoxText(0), "0");
    EXPECT_EQ(presenter.BoxText(1), "255");
    EXPECT_EQ(presenter.BoxText(2), "7");
    EXPECT_EQ(presenter.BoxText(10), "26");  // 0x1A
    EXPECT_EQ(presenter.BoxText(11), "");    // bytes 11-15 have no box
    EXPECT_EQ(presenter.BoxText(-1), "");
}

// Each case puts Start into byte 4, types its keys into box 4, and checks the box text and the
// action of the last key. For example, 25 followed by "6" gives 256, which is clamped to 255; 12
// followed by "34" accepts the 3 (giving 123) and refuses the 4, so the last action is Discarded.
TEST(TestDataPresenterTest, TypedKeysFollowTheBoxRules) {
    constexpr char32_t kBackspace = channels::kKeyBackspace;
    const struct {
        const char* Name;
        std::uint8_t Start;
        std::u32string Keys;
        std::string Shown;
        KeyAction LastAction;
    } cases[] = {
        {"300 becomes 255", 0, U"\b300", "255", KeyAction::Changed},
        {"leading zero dropped", 0, U"7", "7", KeyAction::Changed},
        {"deleting every digit shows 0",
         123,
         {kBackspace, kBackspace, kBackspace},
         "0",
         KeyAction::Changed},
        {"a fourth digit is refused", 12, U"34", "123", KeyAction::Discarded},
        {"letters refused", 5, U"a", "5", KeyAction::Discarded},
        {"minus refused", 5, U"-", "5", KeyAction::Discarded},
        {"Ctrl+C refused", 5, {channels::kKeyCtrlC}, "5", KeyAction::Discarded},
        {"Ctrl+V refused", 5, {channels::kKeyCtrlV}, "5", KeyAction::Discarded},
        {"Ctrl+X refused", 5, {channels::kKeyCtrlX}, "5", KeyAction::Discarded},
        {"above 127 refused", 5, {U'５'}, "5", KeyAction::Discarded},
        {"Enter moves on", 5, {channels::kKeyEnter}, "5", KeyAction::NextControl},
        {"256 becomes 255", 25, U"6", "255", KeyAction::Changed},
        {"255 stays", 25, U"5", "255", KeyAction::Changed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // All bytes are zero except byte 4, so a wrong box index would show 0.
        link::TestDataBytes working{};
        working[4] = c.Start;
        TestDataPresenter presenter(working);
        // Every case types at least one key, so this starting value is always overwritten.
        KeyAction last = KeyAction::Discarded;
        for (char32_t key : c.Keys) {
            // The literal strings spell backspace as '\b', which is mapped here to the key code
            // the box expects.
            last = presenter.BoxKey(4, key == U'\b' ? kBackspace : key);
        }
        EXPECT_EQ(presenter.BoxText(4), c.Shown);
        EXPECT_EQ(last, c.LastAction);
        // Typing changes only the box text; the buffer keeps the bytes it was opened with until
        // OK.
        EXPECT_EQ(presenter.Buffer(), working) << "typing must not reach the buffer";
    }
}

// A whole text is cleaned in one step: any non-digit, including a minus sign or trailing letter,
// gives 0, values above 255 are clamped to 255, and leading zeros are dropped ("007" gives 7).
TEST(TestDataPresenterTest, AWholeNewTextIsNormalised) {
    const struct {
        std::string Text;
        std::string Shown;
    } cases[] = {
        {"", "0"},       {"abc", "0"}, {"-5", "0"},  {"-0", "0"},    {"300", "255"}, {"999", "255"},
        {"1000", "255"}, {"007", "7"}, {"000", "0"}, {"255", "255"}, {"1a", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("text \"" + c.Text + "\"");
        TestDataPresenter presenter(Counting());
        presenter.SetBoxText(3, c.Text);
        EXPECT_EQ(presenter.BoxText(3), c.Shown);
    }
}

// Only digits, Backspace and Enter pass the filter; signs, space, dot, the clipboard keys and
// non-ASCII characters are refused.
TEST(TestDataPresenterTest, AdmitsDigitsAndControlKeysOnly) {
    for (char32_t key :
         {U'0', U'9', char32_t{channels::kKeyBackspace}, char32_t{channels::kKeyEnter}}) {
        EXPECT_TRUE(TestDataBoxAdmits(key)) << static_cast<int>(key);
    }
    for (char32_t key :
         {U'a', U'-', U'+', U' ', U'.', char32_t{channels::kKeyCtrlC},
          char32_t{channels::kKeyCtrlV}, char32_t{channels::kKeyCtrlX}, U'é', U'测'}) {
        EXPECT_FALSE(TestDataBoxAdmits(key)) << static_cast<int>(key);
    }
}

// Accept copies boxes 0 to 10 over the buffer it is given and leaves bytes 11 to 15 at their
// Counting values. The saved copy stays as it was, so the document counts as modified only after
// Accept.
TEST(TestDataPresenterTest, OkWritesTheBoxesOverTheBufferAndKeepsBytes11To15) {
    model::Document doc;
    doc.TestMode = true;
    doc.WorkingTestData = doc.SavedTestData = Counting();
    TestDataPresenter presenter(doc.WorkingTestData);
    presenter.SetBoxText(0, "200");
    presenter.SetBoxText(10, "0");
    EXPECT_FALSE(model::IsDocumentModified(doc)) << "nothing changes before OK";

    presenter.Accept(doc.WorkingTestData);
    link::TestDataBytes expected = Counting();
    expected[0] = 200;
    expected[10] = 0;
    EXPECT_EQ(doc.WorkingTestData, expected);
    EXPECT_EQ(doc.SavedTestData, Counting());
    EXPECT_TRUE(model::IsDocumentModified(doc));
}

// Gives each file test its own scratch folder, so .ted files from one test cannot affect another.
class TestDataFilesTest : public ::testing::Test {
  protected:
    testfiles::ScratchDir dir;
};

// The file holds 17 bytes starting at 0x40. Load takes the first 16 into the buffer, and the boxes
// show 0x40 = 64, 0x41 = 65 and 0x4A = 74.
TEST_F(TestDataFilesTest, LoadTakesTheFirst16BytesIncludingTheUneditedOnes) {
    std::vector<std::uint8_t> content = Vec(Counting(0x40));
    content.push_back(0x99);  // a longer file: only the first 16 bytes count
    WriteBytes(dir / "a.ted", content);
    TestDataPresenter presenter(Counting());
    presenter.SetBoxText(1, "9");  // typed before Load: Load shows the file's bytes instead

    EXPECT_EQ(presenter.Load(dir / "a.ted"), TestDataFileResult::Done);
    EXPECT_EQ(presenter.Buffer(), Counting(0x40));
    EXPECT_EQ(presenter.BoxText(0), "64");
    EXPECT_EQ(presenter.BoxText(1), "65");
    EXPECT_EQ(presenter.BoxText(10), "74");
}

// A 15-byte or empty file counts as too short, while a missing path or a folder counts as
// unreadable. In every case the buffer and the typed box text "3" must stay as they were.
TEST_F(TestDataFilesTest, AFailedLoadLeavesBufferAndBoxesAsTheyWere) {
    WriteBytes(dir / "short.ted", std::vector<std::uint8_t>(15, 0x77));
    WriteBytes(dir / "empty.ted", {});
    fs::create_directory(dir / "folder.ted");
    const struct {
        fs::path File;
        TestDataFileResult Result;
    } cases[] = {
        {dir / "short.ted", TestDataFileResult::TooShort},
        {dir / "empty.ted", TestDataFileResult::TooShort},
        {dir / "missing.ted", TestDataFileResult::Unreadable},
        {dir / "folder.ted", TestDataFileResult::Unreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File.string());
        TestDataPresenter presenter(Counting());
        presenter.SetBoxText(2, "3");
        EXPECT_EQ(presenter.Load(c.File), c.Result);
        EXPECT_EQ(presenter.Buffer(), Counting());
        EXPECT_EQ(presenter.BoxText(2), "3");
    }
}

// Save first writes the boxes into the buffer (byte 5 becomes 123). It then overwrites only the
// first 16 bytes of the 40-byte file, so 24 bytes of 0xEE remain, and a new file gets exactly 16
// bytes.
TEST_F(TestDataFilesTest, SaveWritesTheBoxesAndKeepsALongerFilesTail) {
    std::vector<std::uint8_t> old(40, 0xEE);
    WriteBytes(dir / "long.ted", old);
    TestDataPresenter presenter(Counting());
    presenter.SetBoxText(5, "123");

    ASSERT_EQ(presenter.Save(dir / "long.ted"), TestDataFileResult::Done);
    link::TestDataBytes expected = Counting();
    expected[5] = 123;
    EXPECT_EQ(presenter.Buffer(), expected);
    std::vector<std::uint8_t> want = old;  // the first 16 bytes replaced, the rest kept
    std::copy(expected.begin(), expected.end(), want.begin());
    EXPECT_EQ(ReadBytes(dir / "long.ted"), want);

    ASSERT_EQ(presenter.Save(dir / "new.ted"), TestDataFileResult::Done);
    EXPECT_EQ(ReadBytes(dir / "new.ted"), Vec(expected));
}

// A folder path and a path with missing parent folders both fail; the folder must stay a folder,
// and no parent folders may be created.
TEST_F(TestDataFilesTest, AFailedSaveSaysSoAndTouchesNothing) {
    fs::create_directory(dir / "folder.ted");
    TestDataPresenter presenter(Counting());
    EXPECT_EQ(presenter.Save(dir / "folder.ted"), TestDataFileResult::NotWritten);
    EXPECT_EQ(presenter.Save(dir / "no" / "such" / "x.ted"), TestDataFileResult::NotWritten);
    EXPECT_TRUE(fs::is_directory(dir / "folder.ted"));
    EXPECT_FALSE(fs::exists(dir / "no"));
}

// Each failure gives a warning made of three pieces: the failure's own text, a line break, and the
// file-name text carrying the path. A successful Done result gives no pieces at all.
TEST(TestDataMessagesTest, EachFailureHasItsWarningNamingTheFile) {
    const struct {
        TestDataFileResult Result;
        int Id;
    } cases[] = {
        {TestDataFileResult::Unreadable, msg::TestDataFileUnreadable},
        {TestDataFileResult::TooShort, msg::TestDataFileTooShort},
        {TestDataFileResult::NotWritten, msg::TestDataFileNotWritten},
    };
    for (const auto& c : cases) {
        const model::Message message = TestDataFileMessage(c.Result, "/x/y.ted");
        EXPECT_EQ(message.FirstId(), c.Id);
        EXPECT_EQ(message.Icon, model::Icon::Warning);
        ASSERT_EQ(message.Pieces.size(), 3u);
        EXPECT_EQ(message.Pieces[1].Literal, "\n");
        EXPECT_EQ(message.Pieces[2].Id, msg::FileNamed);
        EXPECT_EQ(message.Pieces[2].Args, std::vector<std::string>{"/x/y.ted"});
    }
    EXPECT_TRUE(TestDataFileMessage(TestDataFileResult::Done, "/x/y.ted").Pieces.empty());
}

// Language 2 selects the Chinese texts and 0, 1 and 3 the English ones. Box labels exist for
// indexes 0 to 10, and index 11 gets an empty label.
TEST(TestDataTextsTest, ChineseForLanguage2EnglishOtherwise) {
    const TestDataTexts chinese = TestDataWindowTexts(2);
    EXPECT_EQ(chinese.Caption, "测试数据");
    EXPECT_EQ(chinese.LoadButton, "加载(&L)");
    EXPECT_EQ(chinese.SaveButton, "保存(&S)");
    EXPECT_EQ(chinese.FileFilter, "测试数据文件 (*.ted)");
    for (int language : {1, 0, 3}) {
        const TestDataTexts english = TestDataWindowTexts(language);
        EXPECT_EQ(english.Caption, "Test Data");
        EXPECT_EQ(english.LoadButton, "&Load");
        EXPECT_EQ(english.SaveButton, "&Save");
        EXPECT_EQ(english.FileFilter, "Test Data File (*.ted)");
    }
    EXPECT_EQ(TestDataLabel(0), "Freq");
    EXPECT_EQ(TestDataLabel(4), "发射音频频偏");
    EXPECT_EQ(TestDataLabel(5), "DTMF 频偏");
    EXPECT_EQ(TestDataLabel(10), "254.1Hz频偏");
    EXPECT_EQ(TestDataLabel(11), "");
}

// The extension is replaced by .ted, and a name too short to hold ".dat", such as "ab", still gets
// .ted appended.
TEST(TestDataTextsTest, SaveOffersTheDocumentsCompanionName) {
    EXPECT_EQ(TestDataSaveName("/home/u/radio.dat"), fs::path("/home/u/radio.ted"));
    EXPECT_EQ(TestDataSaveName("new.dat"), fs::path("new.ted"));
    EXPECT_EQ(TestDataSaveName("ab"), fs::path("ab.ted"));
}

}  // namespace
}  // namespace veloran::features
