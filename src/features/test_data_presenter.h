#pragma once
/// The factory test-data window (FrmTestData) without its widget: a buffer of the 16 test-data
/// bytes taken from the document's working copy when the window opens, eleven boxes showing bytes
/// 0-10 in decimal, Load and Save of ".ted" files, OK and Cancel.
///
/// Nothing reaches the document before OK: Accept copies the buffer into the working test data
/// (which the document's unsaved-changes check compares with the saved copy). Cancel is simply
/// dropping the presenter.
///
/// Box rules: at most 3 characters; typing admits the digits 0-9 and control keys (Backspace,
/// Enter, ...); Ctrl+C, Ctrl+V, Ctrl+X and character codes above 127 are refused. After every
/// change a box is normalised: a text that is not a number, and a negative number, become "0", a
/// number above 255 becomes "255", anything else the number without leading zeros. So a box never
/// stays empty: deleting its last digit shows "0".

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include "features/feature_lists.h"
#include "link/factory.h"
#include "model/report.h"

namespace veloran::features {

/// Bytes 0-10 are edited, one box each.
inline constexpr int kTestDataBoxes = 11;
/// A box holds at most 3 characters ("255").
inline constexpr int kTestDataBoxLength = 3;

/// The label of box (byte) 0-10: "Freq", "PowerH", "PowerM", "PowerL", "发射音频频偏",
/// "DTMF 频偏", "单音1.5K频偏", "D017N频偏", "67.0Hz频偏", "136.5Hz频偏", "254.1Hz频偏"
/// (UTF-8, the same in every language); "" for another index.
std::string_view TestDataLabel(int box);

/// The window's own texts (UTF-8), fixed per language rather than taken from the language file.
struct TestDataTexts {
    std::string_view Caption;     ///< "测试数据" / "Test Data"
    std::string_view LoadButton;  ///< "加载(&L)" / "&Load" ('&' marks the access key)
    std::string_view SaveButton;  ///< "保存(&S)" / "&Save"
    std::string_view FileFilter;  ///< "测试数据文件 (*.ted)" / "Test Data File (*.ted)"
    std::string_view FileSuffix;  ///< ".ted"
};
/// The texts for language 2 (Chinese), else the English ones. OK and Cancel are the shared
/// captions (messages 9017 and 9018).
TestDataTexts TestDataWindowTexts(int language);

/// What Load or Save of a test-data file came to.
enum class TestDataFileResult {
    Done,
    Unreadable,  ///< Load: the file is missing or cannot be read; the buffer is unchanged
    TooShort,    ///< Load: the file holds fewer than 16 bytes; the buffer is unchanged
    NotWritten,  ///< Save: the file could not be written; it is left as it was
};

/// The warning for a failed Load or Save: message 9080 (unreadable), 9081 (too short) or 9082
/// (not written), followed by a line with the file's path. Done has no message (empty pieces).
model::Message TestDataFileMessage(TestDataFileResult result, const std::filesystem::path& file);

/// The ".ted" file the Save dialog offers for a document saved as documentFile: its companion
/// name (radio.dat -> radio.ted); a name of 3 characters or fewer gets ".ted" appended.
std::filesystem::path TestDataSaveName(const std::filesystem::path& documentFile);

/// Whether a box admits a typed key: the digits 0-9 and control keys (Backspace, Enter, ...), but
/// not Ctrl+C, Ctrl+V, Ctrl+X nor a character code above 127.
bool TestDataBoxAdmits(char32_t key);

class TestDataPresenter {
  public:
    /// Opens the window: the buffer := working (all 16 bytes), boxes show bytes 0-10.
    explicit TestDataPresenter(const link::TestDataBytes& working);

    /// The text of box 0-10 ("" for another index).
    const std::string& BoxText(int box) const;
    /// The window's 16 bytes as they stand (boxes are written into it by UpdateBuffer, Save and
    /// Accept).
    const link::TestDataBytes& Buffer() const { return m_buffer; }

    /// A key typed at the end of box: a digit is appended while the box has fewer than 3
    /// characters, Backspace removes the last character, and the box is then normalised (Changed);
    /// Enter moves the focus on (NextControl); any other key is refused (Discarded).
    KeyAction BoxKey(int box, char32_t key);
    /// A box's new text as a whole (what an edit control holds after a change): normalised.
    void SetBoxText(int box, std::string_view text);

    /// Bytes 0-10 of the buffer := the values of the boxes.
    void UpdateBuffer();

    /// Load: the first 16 bytes of file become the buffer (11-15 included) and the boxes show
    /// bytes 0-10 again. A missing, unreadable or short file changes nothing.
    TestDataFileResult Load(const std::filesystem::path& file);
    /// Save: UpdateBuffer, then the 16 bytes become bytes 0-15 of file; an existing longer file
    /// keeps the bytes beyond them. A failed write leaves the file as it was.
    TestDataFileResult Save(const std::filesystem::path& file);
    /// OK: UpdateBuffer, then working := the buffer.
    void Accept(link::TestDataBytes& working);

  private:
    void ShowBuffer();

    link::TestDataBytes m_buffer{};
    std::array<std::string, kTestDataBoxes> m_boxes{};
};

}  // namespace veloran::features
