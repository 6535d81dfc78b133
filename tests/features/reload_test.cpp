// Feature screens shown again after the whole image was replaced (undo, redo): each presenter's
// Reload must show what a fresh opening on the new image shows, and must leave the image as it is.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "channels/channel_commands.h"
#include "feature_test_support.h"
#include "features/dtmf_presenter.h"
#include "features/message_presenter.h"
#include "features/options_presenter.h"
#include "features/radio_fre_presenter.h"
#include "features/reload_images.h"

namespace veloran::features {
namespace {

using testing::DtmfOf;
using testing::FeatureFixture;
using testing::kReplacedImages;
using testing::Opt;
using testing::OtherImage;
using testing::ReplacedImage;
using testing::Shown;
using testing::UseFm;

std::string Describe(const ControlState& state) {
    std::string out = state.Selected < 0 || state.Selected >= static_cast<int>(state.Entries.size())
                          ? "<none>"
                          : Shown(state.Entries[static_cast<std::size_t>(state.Selected)]);
    out += "/" + std::to_string(state.Entries.size());
    out += state.Checked ? " checked" : "";
    out += state.Enabled ? "" : " locked";
    out += state.Visible ? "" : " hidden";
    return out;
}

/// An open screen's presenter, reduced to what the tests need of it.
struct Screen {
    // Takes the model name of the new image; only the options screen passes it on, and the other
    // three kinds ignore it.
    std::function<void(const std::string& model)> Reload;
    /// Everything the screen shows, one text per control.
    std::function<std::vector<std::string>()> Shown;
};

// Open builds a presenter on the given context and model, so the test can open the same kind both
// on the fixture's image and on a separate copy.
struct ScreenKind {
    const char* Name;
    std::function<Screen(channels::ChannelContext& ctx, const std::string& model)> Open;
};

// Lists the four screen kinds the reload test walks through, each wrapping its presenter in a
// Screen.
std::vector<ScreenKind> Kinds() {
    return {
        {"options",
         [](channels::ChannelContext& ctx, const std::string& model) {
             // The presenter is held by a shared_ptr captured by both lambdas, so it lives as long
             // as any copy of the returned Screen.
             auto p = std::make_shared<OptionsPresenter>(ctx, model);
             return Screen{
                 [p](const std::string& m) { p->Reload(m); },
                 [p] {
                     std::vector<std::string> out;
                     for (const auto& def : OptFields()) {
                         out.push_back(std::string(def.Name) + " " + Describe(p->State(def.Field)));
                     }
                     // The power-on text boxes are appended after the field lines, so a reload
                     // that misses the text shows up as a difference.
                     for (int b = 0; b < kPowerOnBoxes; ++b) {
                         out.push_back("PowerOn " + p->PowerOnBox(b));
                     }
                     return out;
                 }};
         }},
        {"dtmf",
         [](channels::ChannelContext& ctx, const std::string&) {
             auto p = std::make_shared<DtmfPresenter>(ctx);
             return Screen{
                 [p](const std::string&) { p->Reload(); },
                 [p] {
                     std::vector<std::string> out;
                     for (const auto& def : DtmfFields()) {
                         out.push_back(std::string(def.Name) + " " + Describe(p->State(def.Field)));
                     }
                     // Each DTMF code box is listed with its name, so a code left from the old
                     // image shows as a difference.
                     for (int box = 0; box < kDtmfCodeBoxes; ++box) {
                         out.push_back(DtmfCodeOf(box).Name + " " + p->CodeText(box));
                     }
                     return out;
                 }};
         }},
        {"message",
         [](channels::ChannelContext& ctx, const std::string&) {
             // This presenter is built on the data alone, not on the context.
             auto p = std::make_shared<MessagePresenter>(*ctx.Data);
             return Screen{[p](const std::string&) { p->Reload(); },
                           [p] {
                               std::vector<std::string> out;
                               for (int line = 0; line < 4; ++line) {
                                   out.push_back(p->Line(line));
                               }
                               return out;
                           }};
         }},
        {"fm radio",
         [](channels::ChannelContext& ctx, const std::string&) {
             auto p = std::make_shared<RadioFrePresenter>(ctx);
             return Screen{[p](const std::string&) { p->Reload(); },
                           [p] {
                               std::vector<std::string> out;
                               // Rows are read from 1 upward; row 0 is left out of the comparison.
                               for (int row = 1; row < kRadioRows; ++row) {
                                   out.push_back(p->FreCell(row));
                               }
                               return out;
                           }};
         }},
    };
}

struct ReloadFixture : FeatureFixture {
    ReloadFixture() {
        Opt(data).PriorityCh = 3;
        Opt(data).PowerOnText.Set("HELLO");
        DtmfOf(data).PttIdEot.Code.Set("555");
        DtmfOf(data).PttIdEot.CodeLen = 3;
        data.RadioSetting.EmbMsg.EmbMsgLine[1].Set("first");
        // Kept so each loop pass can put the fixture's image back before opening the next screen.
        base = data;
    }
    model::RadioData base;  ///< the image the screens are opened on
};

// Covers 4 screen kinds × 3 replacement images × 2 opening models, that is 24 traced cases.
TEST_F(ReloadFixture, ReloadShowsWhatAFreshOpeningShowsAndStoresNothing) {
    for (const ScreenKind& kind : Kinds()) {
        for (const ReplacedImage& image : kReplacedImages) {
            // The screen is opened as either model, while the reload passes the replaced image's
            // own model, so a reload can also switch the model.
            for (const std::string model : {"ZT515", "ZT515G"}) {
                SCOPED_TRACE(std::string(kind.Name) + ", " + image.Name + ", opened as " + model);
                // Restores the starting image, so a replacement from the previous pass does not
                // leak into this one.
                data = base;
                Screen screen = kind.Open(ctx, model);
                const std::vector<std::string> before = screen.Shown();

                const model::RadioData replaced = image.Make(band);
                // The fixture's image is overwritten in place, as an undo would do, and the open
                // screen is then told to reload.
                data = replaced;
                screen.Reload(replaced.ModelInfo.ModelName.Text());
                // The serialised file images are compared, so any byte that Reload wrote into the
                // image shows up, even in fields that no screen displays.
                EXPECT_EQ(model::ToFileImage(data), model::ToFileImage(replaced))
                    << "the reload stored into the image";

                // What a new screen on (a copy of) the same image shows.
                model::RadioData copy = replaced;
                // The fresh screen gets its own context on a copy, so opening it can neither
                // change the fixture's image nor the screen under test.
                channels::ChannelContext other{copy, band, reporter};
                const std::vector<std::string> fresh =
                    kind.Open(other, replaced.ModelInfo.ModelName.Text()).Shown();
                EXPECT_EQ(screen.Shown(), fresh);
                // Only the filled image is required to look different from the starting screen.
                if (std::string(image.Name) == "other filled image") {
                    EXPECT_NE(screen.Shown(), before) << "the test image shows nothing new";
                }
            }
        }
    }
}

// Opened as ZT515 the Pf1Long key is editable; after a reload as ZT515G it must become locked,
// with CurModel named as the cause, while AlarmKey stays editable.
TEST_F(ReloadFixture, OptionsFollowTheModelOfTheReplacedImage) {
    OptionsPresenter options(ctx, "ZT515");
    ASSERT_TRUE(options.State(OptField::Pf1Long).Enabled);
    data = OtherImage(band);
    options.Reload("ZT515G");
    EXPECT_FALSE(options.State(OptField::Pf1Long).Enabled);
    EXPECT_EQ(options.State(OptField::Pf1Long).DependsOn, "CurModel");
    EXPECT_TRUE(options.State(OptField::AlarmKey).Enabled);
    // OtherImage stored 0 here; the reload must not replace it with the value the locked control
    // displays.
    EXPECT_EQ(Opt(data).Pf1Long, 0) << "the locked key setting is shown, not stored";
    // The channel lists are those of the new image, and the hook still redraws the screen.
    ASSERT_EQ(options.State(OptField::UhfCurCh).Entries.size(), 3u);
    EXPECT_EQ(Shown(options.State(OptField::UhfCurCh).Entries[2]), "40");
    // The redraw hook must survive the reload: deleting channel 40 through the channel commands
    // has to shrink the list, which happens only if the screen is redrawn.
    ASSERT_TRUE(ctx.OpenFeatureScreen);
    channels::DeleteChannel(ctx, 40);
    EXPECT_EQ(options.State(OptField::UhfCurCh).Entries.size(), 2u);
}

// An FM memory is edited and stored, then the image is replaced under the still-open editor, as an
// undo would do.
TEST_F(ReloadFixture, FmEditorTakesTheRestoredMemorySoLeavingItStoresNoOldTyping) {
    RadioFrePresenter radio(ctx);
    radio.EnterCell(2);
    radio.SetEditorText("99");
    radio.LeaveEditor();  // stored, as before an undo
    ASSERT_EQ(radio.FreCell(2), "99.00000");

    data = base;  // memory 2 back on 87.5 MHz
    radio.Reload();
    EXPECT_EQ(radio.FreCell(2), "87.50000");
    // The editor stays open but takes the restored value, shown with three decimals while the cell
    // shows five.
    EXPECT_TRUE(radio.EditorVisible());
    EXPECT_EQ(radio.EditorText(), "87.500");
    // Leaving the editor now writes back what it shows. Memory 2 sits at index 1, and it must keep
    // base's raw value and a zero mark rather than the typed 99.
    radio.LeaveEditor();
    EXPECT_EQ(data.RadioFreList[1].RadioFre.Raw(), base.RadioFreList[1].RadioFre.Raw());
    EXPECT_EQ(data.RadioFreList[1].RadioFreMark, 0);
}

}  // namespace
}  // namespace veloran::features
