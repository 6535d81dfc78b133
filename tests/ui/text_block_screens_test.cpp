// The screens of the text blocks (the embedded message, the FM memories, the test data) show every
// row of their field schema, captioned as the row says in both languages, and opening and closing
// them changes no byte of the image.

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <memory>

#include "channel_ui_support.h"
#include "features/field_schema.h"
#include "ui/message_window.h"
#include "ui/radio_fre_window.h"
#include "ui/test_data_window.h"
#include "ui/ui_text.h"

namespace veloran::ui {
namespace {

using namespace channeltest;
using features::TextBlock;
using features::TextFieldDef;

// Resolves the schema row's message ids through Text in the language UseLanguage set, so captions
// are compared in the parameter's language.
std::string Caption(const TextFieldDef& def) {
    return features::TextFieldCaption(def, [](int id) { return Text(id).toStdString(); });
}

/// The label whose buddy is box, or null.
QLabel* LabelOf(const QWidget& window, const QWidget* box) {
    // Returns the first label whose buddy is the box. This checks the keyboard link between
    // caption and box, not only the positions.
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (label->buddy() == box) {
            return label;
        }
    }
    return nullptr;
}

class TextBlockScreens : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        App();
        UseLanguage(GetParam());
        doc.data.RadioSetting.EmbMsg.EmbMsgLine[1].Set("\xC4\xE3 ok");
        doc.data.RadioFreList[0].RadioFreMark = 0;
        doc.data.RadioFreList[0].RadioFre.Set("08750000");
        doc.data.RadioFreList[8].RadioFreMark = 0;
        doc.data.RadioFreList[8].RadioFre.Set(std::string("\xC4") + "1");
    }
    void TearDown() override { UseLanguage(1); }

    ChannelDoc doc{1, 3};
};

// The window lives in an inner scope, so it is opened and closed before the data is compared with
// the copy taken first.
TEST_P(TextBlockScreens, TheMessageScreenShowsEveryLineOfItsRows) {
    const model::RadioData before = doc.data;
    {
        MessageWindow window(doc.data);
        ASSERT_TRUE(ShowActive(window));
        Settle();
        for (const TextFieldDef& def : features::TextFields(TextBlock::Message)) {
            SCOPED_TRACE(def.Name);
            QLineEdit* box = window.LineBox(def.Index);
            EXPECT_TRUE(box->isVisible());
            EXPECT_EQ(box->maxLength(), def.MaxLength);
            // Box names follow the row index, for example "TextMessageLine3" for row 3.
            EXPECT_EQ(box->objectName(), QString("TextMessageLine%1").arg(def.Index));
            const QLabel* label = LabelOf(window, box);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text().toStdString(), Caption(def));
        }
    }
    EXPECT_TRUE(doc.data == before);
}

TEST_P(TextBlockScreens, TheFmScreenIsATableOfItsColumnsAndRows) {
    const model::RadioData before = doc.data;
    {
        RadioFreWindow window(doc.ctx);
        ASSERT_TRUE(ShowActive(window));
        Settle();
        QTableWidget* table = window.Table();
        const auto columns = features::FmColumns();
        // Column count and header texts come from FmColumns, so adding a column to the schema
        // shows here.
        ASSERT_EQ(table->columnCount(), static_cast<int>(columns.size()));
        for (int col = 0; col < table->columnCount(); ++col) {
            EXPECT_EQ(table->horizontalHeaderItem(col)->text(),
                      Text(columns[static_cast<std::size_t>(col)].HeadingId));
        }
        const auto rows = features::TextFields(TextBlock::FmMemory);
        ASSERT_EQ(table->rowCount(), static_cast<int>(rows.size()));
        for (const TextFieldDef& def : rows) {
            SCOPED_TRACE(def.Name);
            // FM rows are numbered from 1, so table row def.Index - 1 shows def.Index in column 0.
            // Column 1 is empty exactly when no text is stored for that row.
            EXPECT_EQ(table->item(def.Index - 1, 0)->text(), QString::number(def.Index));
            EXPECT_EQ(table->item(def.Index - 1, 1)->text().isEmpty(),
                      !features::StoredFieldText(def, doc.data).has_value());
        }
        // The one shared editor takes its length limit from the first row, so the test assumes
        // every FM row has the same limit.
        EXPECT_EQ(window.Editor()->maxLength(), rows.front().MaxLength);
    }
    EXPECT_TRUE(doc.data == before);
}

// Bytes 0xF0 + i give each box a distinct three-digit decimal, 240..255, so a box showing a
// neighbour's byte fails.
TEST_P(TextBlockScreens, TheTestDataWindowShowsEveryByteOfItsRows) {
    link::TestDataBytes working{};
    for (std::size_t i = 0; i < working.size(); ++i) {
        working[i] = static_cast<std::uint8_t>(0xF0 + i);
    }
    const link::TestDataBytes before = working;
    {
        TestDataWindowSetup setup;
        setup.Language = GetParam();
        TestDataWindow window(working, setup);
        ASSERT_TRUE(ShowActive(window));
        Settle();
        for (const TextFieldDef& def : features::TextFields(TextBlock::TestData)) {
            SCOPED_TRACE(def.Name);
            QLineEdit* box = window.Box(def.Index);
            EXPECT_TRUE(box->isVisible());
            EXPECT_EQ(box->maxLength(), def.MaxLength);
            EXPECT_EQ(box->text(), QString::number(working[static_cast<std::size_t>(def.Index)]));
            EXPECT_EQ(window.Label(def.Index)->text().toStdString(), Caption(def));
            EXPECT_EQ(LabelOf(window, box), window.Label(def.Index));
        }
    }
    // The window gets the array and is closed without OK, so every byte must be as before.
    EXPECT_EQ(working, before);
}

// Runs every screen test once in each of languages 1 and 2.
INSTANTIATE_TEST_SUITE_P(BothLanguages, TextBlockScreens, ::testing::Values(1, 2));

}  // namespace
}  // namespace veloran::ui
