/*
 * Edits a copy of the test data bytes in text boxes. The constructor copies the working bytes into
 * m_buffer and shows each one as decimal text. Typed text is normalised through
 * link::NormaliseTestDataEntry, and UpdateBuffer converts the boxes back into the buffer before
 * Save and Accept. Load replaces the buffer and boxes only on a successful read, and Accept is the
 * one call that writes to the caller's bytes. The free functions supply the window's texts, box
 * captions, save name and the warning for a failed file operation.
 */
#include "features/test_data_presenter.h"

#include "channels/key_filter.h"
#include "codec/message_ids.h"
#include "features/field_schema.h"
#include "model/file_io.h"

namespace veloran::features {

namespace {

// Language 2 selects the Chinese window texts; every other value gets the English ones.
constexpr int kChinese = 2;

bool ValidBox(int box) {
    return box >= 0 && box < kTestDataBoxes;
}

std::string Normalised(std::string_view text) {
    // The box is re-rendered from the number that will be stored, so it always shows exactly what
    // UpdateBuffer will put into the buffer.
    return std::to_string(link::NormaliseTestDataEntry(text));
}

}  // namespace

std::string_view TestDataLabel(int box) {
    const TextFieldDef* def = TextFieldOf(TextBlock::TestData, box);
    // A box without a schema entry gets an empty caption.
    return def != nullptr ? def->Caption : std::string_view{};
}

TestDataTexts TestDataWindowTexts(int language) {
    if (language == kChinese) {
        return {"测试数据", "加载(&L)", "保存(&S)", "测试数据文件 (*.ted)", ".ted"};
    }
    return {"Test Data", "&Load", "&Save", "Test Data File (*.ted)", ".ted"};
}

model::Message TestDataFileMessage(TestDataFileResult result, const std::filesystem::path& file) {
    int id = 0;
    switch (result) {
        // Done gives an empty message. Every other result becomes a warning built from its text, a
        // line break and the file's name.
        case TestDataFileResult::Done:
            return {};
        case TestDataFileResult::Unreadable:
            id = msg::TestDataFileUnreadable;
            break;
        case TestDataFileResult::TooShort:
            id = msg::TestDataFileTooShort;
            break;
        case TestDataFileResult::NotWritten:
            id = msg::TestDataFileNotWritten;
            break;
    }
    return model::Message{{model::TextPiece{id, {}}, model::TextPiece{0, "\n"},
                           model::TextPiece{msg::FileNamed, {}, {file.string()}}},
                          model::Icon::Warning,
                          model::Buttons::Ok,
                          0};
}

std::filesystem::path TestDataSaveName(const std::filesystem::path& documentFile) {
    if (const auto companion = link::CompanionTedPath(documentFile)) {
        return *companion;
    }
    // Without a companion path, ".ted" is appended to the whole name, so "a.dat" becomes
    // "a.dat.ted".
    return std::filesystem::path(documentFile.string() + ".ted");
}

bool TestDataBoxAdmits(char32_t key) {
    return channels::FilterKey(channels::KeyClass::Digits, key).has_value();
}

TestDataPresenter::TestDataPresenter(const link::TestDataBytes& working) : m_buffer(working) {
    ShowBuffer();
}

void TestDataPresenter::ShowBuffer() {
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        m_boxes[i] = std::to_string(m_buffer[i]);
    }
}

const std::string& TestDataPresenter::BoxText(int box) const {
    static const std::string kNone;
    return ValidBox(box) ? m_boxes[static_cast<std::size_t>(box)] : kNone;
}

KeyAction TestDataPresenter::BoxKey(int box, char32_t key) {
    if (!ValidBox(box)) {
        return KeyAction::Discarded;
    }
    if (key == channels::kKeyEnter) {
        return KeyAction::NextControl;
    }
    std::string& text = m_boxes[static_cast<std::size_t>(box)];
    // TypeKey refuses a non-digit or a key that would pass kTestDataBoxLength. An accepted key is
    // followed by normalisation, so the box never holds text that differs from its stored number.
    if (!channels::TypeKey(text, kTestDataBoxLength, channels::KeyClass::Digits, key)) {
        return KeyAction::Discarded;
    }
    text = Normalised(text);
    return KeyAction::Changed;
}

void TestDataPresenter::SetBoxText(int box, std::string_view text) {
    if (ValidBox(box)) {
        m_boxes[static_cast<std::size_t>(box)] = Normalised(text);
    }
}

void TestDataPresenter::UpdateBuffer() {
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        m_buffer[i] = link::NormaliseTestDataEntry(m_boxes[i]);
    }
}

TestDataFileResult TestDataPresenter::Load(const std::filesystem::path& file) {
    link::TestDataBytes bytes{};
    switch (model::ReadFixedRecord(file, bytes)) {
        case model::FileError::None:
            break;
        // A file that is too short is reported apart from other read errors. On either failure the
        // buffer and boxes keep their previous contents.
        case model::FileError::TooShort:
            return TestDataFileResult::TooShort;
        default:
            return TestDataFileResult::Unreadable;
    }
    m_buffer = bytes;
    ShowBuffer();
    return TestDataFileResult::Done;
}

TestDataFileResult TestDataPresenter::Save(const std::filesystem::path& file) {
    // The boxes are folded into the buffer first, so the buffer holds the shown values even when
    // the write fails.
    UpdateBuffer();
    return link::WriteTestDataFile(file, m_buffer) ? TestDataFileResult::Done
                                                   : TestDataFileResult::NotWritten;
}

void TestDataPresenter::Accept(link::TestDataBytes& working) {
    // The caller's bytes change only here, from the boxes as they are shown.
    UpdateBuffer();
    working = m_buffer;
}

}  // namespace veloran::features
