// The channel grid and the channel dialog after the whole image was replaced (undo, redo): they
// show the new image, stay on their row and store nothing while doing so.

#include <gtest/gtest.h>

#include "channel_test_support.h"
#include "channels/dialog_presenter.h"
#include "channels/grid_presenter.h"
#include "codec/message_ids.h"

namespace veloran::channels {
namespace {

using testing::Ch;
using testing::MakeData;
using testing::Tag;

struct ImageReplacedFixture : testing::ChannelFixture {
    ImageReplacedFixture() {
        data = MakeData(band, {1, 2, 3});
        for (int n : {1, 2, 3}) {
            Tag(data, n);
        }
        // The image an undo brings back: channel 1 and 3 gone, 2 renamed and on low power with
        // busy lock 2 but no tone (shown as 1), channel 5 new.
        restored = MakeData(band, {2, 5});
        Tag(restored, 5);
        Mutable(restored, 2).ChName.Set("UNDO");
        Mutable(restored, 2).TxPower = 0;
        Mutable(restored, 2).BusyLock = 2;
        Mutable(restored, 2).RxTone = 0;
    }
    static model::ChInfo& Mutable(model::RadioData& d, int n) {
        return d.ChList[static_cast<std::size_t>(model::FindChannel(d, n))];
    }
    /// Replaces the image as an undo does and tells the views.
    void Replace() {
        data = restored;
        ctx.NotifyImageReplaced();
        EXPECT_EQ(model::ToFileImage(data), model::ToFileImage(restored))
            << "showing the replaced image stored into it";
    }
    model::RadioData restored;
};

TEST_F(ImageReplacedFixture, GridEmptiesGoneRowsFillsNewOnesAndKeepsItsCursor) {
    GridPresenter grid(ctx);
    grid.ClickCell(3, kColRxFre);
    grid.CommitEdit();  // the pending edit is stored before an undo
    ASSERT_TRUE(grid.EditCommands().Cut);

    Replace();
    EXPECT_EQ(grid.CurrentRow(), 3);
    EXPECT_EQ(grid.CurrentCol(), kColRxFre);
    EXPECT_EQ(ctx.EditRow, 3);
    for (int col = kColRxFre; col <= kColSpacing; ++col) {
        EXPECT_TRUE(grid.Cell(1, col).Empty()) << col;
        EXPECT_TRUE(grid.Cell(3, col).Empty()) << col;
    }
    EXPECT_EQ(grid.Cell(2, kColName).Text, "UNDO");
    EXPECT_EQ(grid.Cell(2, kColTxPower).MessageId, msg::GridLow);
    EXPECT_EQ(grid.Cell(5, kColName).Text, "C5");
    EXPECT_EQ(grid.Cell(5, kColRxFre).Text, RxShow(5));
    EXPECT_EQ(grid.Cell(model::kVfoChNo, kColRxFre).Text, RxShow(model::kVfoChNo));
    EXPECT_FALSE(grid.EditCommands().Cut) << "the current row's channel is gone";
    EXPECT_FALSE(grid.EditCommands().Copy);
}

TEST_F(ImageReplacedFixture, GridEditorFollowsItsCellOrClosesWhereNoChannelIsLeft) {
    struct Case {
        const char* Name;
        int Row, Col;
        EditorKind After;
        std::string Text;  ///< the text box's text, or the list's selected entry
    };
    const Case cases[] = {
        {"receive box of a gone channel stays for a new frequency", 3, kColRxFre, EditorKind::Text,
         ""},
        {"name box of a gone channel", 3, kColName, EditorKind::None, ""},
        {"power list of a gone channel", 3, kColTxPower, EditorKind::None, ""},
        {"name box of a renamed channel", 2, kColName, EditorKind::Text, "UNDO"},
        {"power list of a changed channel", 2, kColTxPower, EditorKind::List, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        data = MakeData(band, {1, 2, 3});
        GridPresenter grid(ctx);
        grid.ClickCell(c.Row, c.Col);
        ASSERT_EQ(grid.CurrentCol(), c.Col);
        ASSERT_NE(grid.Editor(), EditorKind::None);
        const unsigned version = grid.EditorTextVersion();

        Replace();
        EXPECT_EQ(grid.Editor(), c.After);
        EXPECT_EQ(grid.CurrentRow(), c.Row);
        if (c.After == EditorKind::Text) {
            EXPECT_EQ(grid.EditorText(), c.Text);
            if (c.Row == 2) {
                EXPECT_NE(grid.EditorTextVersion(), version) << "the box must be redrawn";
                EXPECT_TRUE(grid.EditorAllSelected());
            }
        } else if (c.After == EditorKind::List) {
            ASSERT_GE(grid.EditorSelection(), 0);
            EXPECT_EQ(grid.EditorEntries()[static_cast<std::size_t>(grid.EditorSelection())],
                      grid.Cell(c.Row, c.Col));
            EXPECT_EQ(grid.Cell(c.Row, c.Col).MessageId, msg::GridLow);
        }
        // Leaving now stores at most what the box shows: the restored value.
        grid.CommitEdit();
        EXPECT_EQ(Ch(data, 3), nullptr);
        EXPECT_EQ(testing::NameOf(data, 2), "UNDO");
    }
}

TEST_F(ImageReplacedFixture, DialogOnAGoneChannelShowsItEmptyAndStaysOnItsRow) {
    ctx.EditRow = 3;
    ChannelDialogPresenter dialog(ctx);
    ASSERT_EQ(dialog.NameBox(0).Text, "C");
    dialog.RxKey('4');  // typed, not stored: an undo drops it

    Replace();
    EXPECT_EQ(dialog.Channel(), 3);
    EXPECT_EQ(ctx.EditRow, 3);
    EXPECT_EQ(dialog.Rx().Text, "");
    EXPECT_TRUE(dialog.Rx().Enabled) << "a frequency may be typed to add the channel again";
    EXPECT_FALSE(dialog.Tx().Enabled);
    for (int box = 0; box < kDialogNameBoxes; ++box) {
        EXPECT_EQ(dialog.NameBox(box).Text, "");
        EXPECT_FALSE(dialog.NameBox(box).Enabled);
    }
    EXPECT_FALSE(dialog.List(DialogList::Power).Enabled);
    EXPECT_FALSE(dialog.Check(DialogCheck::Reverse).Enabled);
}

TEST_F(ImageReplacedFixture, DialogShowsTheBusyLockNormalisedButLeavesItStored) {
    struct Case {
        const char* Name;
        std::int16_t BusyLock, RxTone;
        int Shown;
    };
    const Case cases[] = {
        {"busy lock 2 without its tone", 2, 0, 1},
        {"busy lock 3, which no list offers", 3, 5, 0},
        {"busy lock 2 with its tone", 2, 5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        data = MakeData(band, {1, 2, 3});
        ctx.EditRow = 2;
        ChannelDialogPresenter dialog(ctx);
        Mutable(restored, 2).BusyLock = c.BusyLock;
        Mutable(restored, 2).RxTone = c.RxTone;

        Replace();
        EXPECT_EQ(dialog.List(DialogList::BusyLock).Selected, c.Shown);
        EXPECT_EQ(dialog.NameBox(0).Text, "U");
        EXPECT_EQ(dialog.List(DialogList::Power).Selected, 0);
    }
    // Closing the dialog afterwards stores nothing either: no field was typed into since.
    EXPECT_EQ(model::ToFileImage(data), model::ToFileImage(restored));
}

}  // namespace
}  // namespace veloran::channels
