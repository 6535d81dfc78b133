// Whether a channel field takes a whole value as given, by the batch window's box rules, and
// whether a channel record holds only what a channel can hold.

#include <gtest/gtest.h>

#include <string>

#include "channel_test_support.h"
#include "channels/channel_entry.h"

namespace veloran::channels {
namespace {

using testing::MakeData;

// Each row runs CheckChannelEntry against the same data and 400 - 470 MHz band, so a row differs
// only in channel, item, value and shift flag; for example, "470" is accepted at the edge but
// "470.00625" is OutOfBand, and ten characters pass while eleven are TooLong.
TEST(ChannelEntry, TakesWhatTheBatchBoxesTakeAndRefusesTheRest) {
    const auto band = codec::MakeBandState("400 - 470 MHz");
    model::RadioData data = MakeData(band, {1});  // channel 1 receives on 401 MHz
    // Signalling is off here so the ID code rows are judged with it off; it is switched on near
    // the end, where four digits are then refused.
    data.RadioSetting.Dtmf.DtmfSignal = 0;
    struct Case {
        const char* Name;
        int ChNo;
        int Item;
        std::string Value;
        bool UseOffset;
        EntryFault Fault;
        // Zero-based index of the first refused character, so "abc" gives 0 and the comma in
        // "435,125" gives 3.
        int BadAt;         // BadCharacter
        std::string Text;  // accepted: as the box holds it
    };
    // With UseOffset set, the value shifts channel 1's 401 MHz: -1 lands on 400 and stays in band,
    // while -1.005 lands on 399.995 and is refused; channel 9 is not made by MakeData, and its
    // shift of -50 is still accepted.
    const Case cases[] = {
        {"frequency", 1, kItemRxFre, "435.125", false, EntryFault::None, -1, "435.125"},
        {"no frequency", 1, kItemRxFre, "", false, EntryFault::None, -1, ""},
        {"band edge", 1, kItemTxFre, "470", false, EntryFault::None, -1, "470"},
        {"letters", 1, kItemRxFre, "abc", false, EntryFault::BadCharacter, 0, ""},
        {"comma", 1, kItemRxFre, "435,125", false, EntryFault::BadCharacter, 3, ""},
        {"ten characters", 1, kItemRxFre, "435.12500", false, EntryFault::None, -1, "435.12500"},
        {"too long", 1, kItemRxFre, "435.125000", false, EntryFault::TooLong, -1, ""},
        {"no number", 1, kItemRxFre, "4.3.5", false, EntryFault::NotNumber, -1, ""},
        {"above the band", 1, kItemRxFre, "470.00625", false, EntryFault::OutOfBand, -1, ""},
        {"below the band", 1, kItemTxFre, "399", false, EntryFault::OutOfBand, -1, ""},
        {"shift", 1, kItemTxFre, "+5", true, EntryFault::None, -1, "+5"},
        {"shift to the edge", 1, kItemTxFre, "-1", true, EntryFault::None, -1, "-1"},
        {"shift below the band", 1, kItemTxFre, "-1.005", true, EntryFault::OutOfBand, -1, ""},
        {"shift of a missing channel", 9, kItemTxFre, "-50", true, EntryFault::None, -1, "-50"},
        {"shift with a second sign", 1, kItemTxFre, "+-5", true, EntryFault::BadCharacter, 1, ""},
        {"sign without a shift", 1, kItemTxFre, "+5", false, EntryFault::BadCharacter, 0, ""},
        {"name in capitals", 1, kItemChName, "ab1", false, EntryFault::None, -1, "AB1"},
        {"name of six", 1, kItemChName, "ABCDEF", false, EntryFault::TooLong, -1, ""},
        {"name with a byte above 127", 1, kItemChName, "A\xFF", false, EntryFault::BadCharacter, 1,
         ""},
        {"name of the vfo", model::kVfoChNo, kItemChName, "A", false, EntryFault::NotOnVfo, -1, ""},
        {"scan skip of the vfo", model::kVfoChNo, kItemScanSkip, "1", false, EntryFault::NotOnVfo,
         -1, ""},
        {"power of the vfo", model::kVfoChNo, kItemTxPower, "1", false, EntryFault::None, -1, ""},
        {"id code", 1, kItemIdCode, "0123456789", false, EntryFault::None, -1, "0123456789"},
        {"id code with letters", 1, kItemIdCode, "12ab", false, EntryFault::BadCharacter, 2, ""},
        {"id code of two", 1, kItemIdCode, "12", false, EntryFault::TooShort, -1, ""},
    };
    for (const auto& c : cases) {
        // Names the row in any failure message, since every row shares the same assertions.
        SCOPED_TRACE(c.Name);
        const EntryCheck check =
            CheckChannelEntry(data, band, c.ChNo, c.Item, c.Value, c.UseOffset);
        EXPECT_EQ(check.Fault, c.Fault);
        // BadAt is compared only for BadCharacter rows; other rows carry -1 there, and their check
        // result's index is not looked at.
        if (c.Fault == EntryFault::BadCharacter) {
            EXPECT_EQ(check.BadAt, c.BadAt);
        }
        // Text is compared only when the value is accepted, which shows the box's form, such as
        // "ab1" becoming "AB1" or the VFO's power giving empty text.
        if (c.Fault == EntryFault::None) {
            EXPECT_EQ(check.Text, c.Text);
        }
    }
    // With DTMF signalling on, the ID box holds 3 digits.
    data.RadioSetting.Dtmf.DtmfSignal = 1;
    EXPECT_EQ(CheckChannelEntry(data, band, 1, kItemIdCode, "1234", false).Fault,
              EntryFault::TooLong);
    EXPECT_TRUE(CheckChannelEntry(data, band, 1, kItemIdCode, "123", false).Ok());
}

// Starts from a record that passes and breaks one field per row, requiring that the reported fault
// name that field.
TEST(ChannelEntry, RecordFieldsOutsideWhatAChannelHoldsAreNamed) {
    const auto band = codec::MakeBandState("400 - 470 MHz");
    const model::RadioData data = MakeData(band, {1});
    const model::ChInfo sound = *testing::Ch(data, 1);
    // Establishes the baseline: unless the unedited record passes, the per-row faults below could
    // come from something other than the edit.
    EXPECT_FALSE(CheckChannelRecord(sound));
    struct Case {
        const char* Field;
        // Captureless lambdas convert to this plain function pointer, so the table needs no
        // std::function.
        void (*edit)(model::ChInfo&);
    };
    // Two rows hit RxFre: one with a letter and one with too few characters, and both must be
    // named RxFre.
    const Case cases[] = {
        {"RxFre", [](model::ChInfo& ch) { ch.RxFre.Set("4350000A"); }},
        {"RxFre", [](model::ChInfo& ch) { ch.RxFre.Set("435"); }},
        {"TxDir", [](model::ChInfo& ch) { ch.TxDir = 3; }},
        {"TxOffset", [](model::ChInfo& ch) { ch.TxOffset.Set("+500000"); }},
        {"RxStep625", [](model::ChInfo& ch) { ch.RxStep625 = 2; }},
        {"TxPower", [](model::ChInfo& ch) { ch.TxPower = -1; }},
        {"RxTone", [](model::ChInfo& ch) { ch.RxTone = 372; }},
        {"ChSpacing", [](model::ChInfo& ch) { ch.ChSpacing = 4; }},
        {"AutoDialMem", [](model::ChInfo& ch) { ch.AutoDialMem = 256; }},
        {"SignalRelation", [](model::ChInfo& ch) { ch.SignalRelation = 2; }},
        {"IdCode", [](model::ChInfo& ch) { ch.IdCode.Set("12a"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Field);
        // A fresh copy per row keeps earlier edits from leaking in, so only one field ever differs
        // from the passing record.
        model::ChInfo ch = sound;
        c.edit(ch);
        const auto fault = CheckChannelRecord(ch);
        // ASSERT ends the test on a missing fault, so the next line never reads Field through an
        // empty result.
        ASSERT_TRUE(fault);
        EXPECT_EQ(fault->Field, c.Field);
    }
    // No frequency at all is a record a channel may hold.
    model::ChInfo none = sound;
    none.RxFre.Set("FFFFFFFF");
    EXPECT_FALSE(CheckChannelRecord(none));
}

}  // namespace
}  // namespace veloran::channels
