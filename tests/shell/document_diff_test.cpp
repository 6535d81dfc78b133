// The difference list of two documents: what counts as a difference and how each one reads.

#include "shell/document_diff.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "codec/message_ids.h"
#include "shell/sample_radio.h"

namespace veloran::shell {

/// A difference as the tool prints it, in test failure messages.
void PrintTo(const DiffLine& line, std::ostream* out) {
    *out << DiffLineText(line);
}

namespace {

/// Message texts as "#id", so a line shows which message it used.
std::string Lookup(int id) {
    return "#" + std::to_string(id);
}

model::ChInfo& Channel(model::Document& doc, int chNo) {
    return doc.working.ChList[static_cast<std::size_t>(model::FindChannel(doc.working, chNo))];
}

TEST(DocumentDiff, ChangesThatTheScreensDoNotShowAsChangesGiveNoLine) {
    const model::Document sample = SampleRadioDocument();
    const std::vector<std::pair<const char*, std::function<void(model::Document&)>>> cases = {
        {"slots exchanged",
         [](model::Document& doc) { std::swap(doc.working.ChList[0], doc.working.ChList[3]); }},
        {"empty name as NUL and spaces",
         [](model::Document& doc) { Channel(doc, 129).ChName.SetEmpty(); }},
        {"unused slot", [](model::Document& doc) { doc.working.ChList[100].ChNo = 100; }},
        {"saved image", [](model::Document& doc) { doc.saved.ChCount = 1; }},
    };
    for (const auto& [name, edit] : cases) {
        SCOPED_TRACE(name);
        model::Document changed = sample;
        edit(changed);
        EXPECT_TRUE(DiffDocuments(sample, changed, Lookup).empty());
    }
}

TEST(DocumentDiff, FieldsWithoutAScreenAndValuesOutsideTheListsStillShow) {
    const model::Document sample = SampleRadioDocument();
    const auto first = sample.working.ChList[0].ChNo;
    const std::string ch = "#" + std::to_string(msg::DiffChannel) + " " + std::to_string(first);
    struct Case {
        const char* name;
        std::function<void(model::Document&)> edit;
        DiffLine line;
    };
    const std::vector<Case> cases = {
        {"spare feature field",
         [](model::Document& doc) { doc.working.RadioSetting.OptFeature.FeatSpare = 5; },
         {"FeatSpare", "0", "5"}},
        {"mark of an empty FM memory",
         [](model::Document& doc) { doc.working.RadioFreList[19].RadioFreMark = 2; },
         {"RadioFre20.RadioFreMark", "1", "2"}},
        {"test frequency",
         [](model::Document& doc) { doc.working.TestFreList[4].TestTxFre.Set("12345678"); },
         {"TestFreList[4].TestTxFre", sample.working.TestFreList[4].TestTxFre.Text(), "12345678"}},
        {"power outside the list",
         [first](model::Document& doc) { Channel(doc, first).TxPower = 7; },
         {ch + " TxPower", "#" + std::to_string(msg::GridHigh), "7"}},
        {"spare channel field",
         [first](model::Document& doc) { Channel(doc, first).ChSpare = -1; },
         {ch + " ChSpare", "0", "-1"}},
        {"derived field whose source is equal",
         [first](model::Document& doc) { Channel(doc, first).RxStep625 ^= 1; },
         {ch + " RxStep625", std::to_string(sample.working.ChList[0].RxStep625),
          std::to_string(sample.working.ChList[0].RxStep625 ^ 1)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        model::Document changed = sample;
        c.edit(changed);
        EXPECT_EQ(DiffDocuments(sample, changed, Lookup), std::vector<DiffLine>{c.line});
    }
}

TEST(DocumentDiff, LineTextAndModelBand) {
    const model::Document sample = SampleRadioDocument();
    model::Document other = sample;
    other.CurModel = "ZT515G";
    other.band = codec::MakeBandState("136 - 174 MHz");
    const auto lines = DiffDocuments(sample, other, Lookup);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(DiffLineText(lines[0]), "CurModel: ZT515 \u2192 ZT515G");
    EXPECT_EQ(DiffLineText(lines[1]), "FreBandText: 400 - 470 MHz \u2192 136 - 174 MHz");
}

}  // namespace
}  // namespace veloran::shell
