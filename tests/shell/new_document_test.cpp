// A complete new document: defaults, default files and the area channel plan.

#include "shell/new_document.h"

#include <gtest/gtest.h>

#include "model/data_file.h"

namespace veloran::shell {
namespace {

// FindChannel gives the slot of channel n, or a negative value when there is none. Null then lets
// the test check that the channel is absent.
const model::ChInfo* Ch(const model::RadioData& data, int n) {
    const int slot = model::FindChannel(data, n);
    return slot < 0 ? nullptr : &data.ChList[static_cast<std::size_t>(slot)];
}

TEST(NewDocument, AppliesThePlanOfItsAreaAndStartsUnmodified) {
    struct Case {
        const char* Name;
        int AreaNo;
        const char* Ch16Rx;  ///< stored receive frequency of channel 16; null: no channel 16
    };
    // Area 1 leaves only the two built-in channels, so channel 16 is absent. Area 2's plan adds
    // sixteen channels, including channel 16.
    const Case cases[] = {
        {"area 1 keeps the two built-in channels", 1, nullptr},
        {"area 2 gets its sixteen channels", 2, "46522500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        model::Document doc;
        doc.Band = codec::MakeBandState("400 - 470 MHz");
        model::NewDocumentEnv env;
        env.AreaNo = c.AreaNo;
        model::RecordingReporter reporter;
        // NewDocument must show no message. The result must be untitled and not marked modified,
        // even though the plan changed its channels.
        NewDocument(doc, env, reporter);
        EXPECT_TRUE(reporter.Shown.empty());
        const model::ChInfo* ch = Ch(doc.Working, 16);
        if (c.Ch16Rx == nullptr) {
            EXPECT_EQ(ch, nullptr);
            EXPECT_EQ(doc.Working.ChCount, 2);
        } else {
            ASSERT_NE(ch, nullptr);
            EXPECT_EQ(ch->RxFre.Text(), c.Ch16Rx);
        }
        EXPECT_FALSE(model::IsDocumentModified(doc));
        EXPECT_TRUE(doc.DocUntitled);
    }
}

}  // namespace
}  // namespace veloran::shell
