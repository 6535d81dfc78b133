#pragma once
// Shared fixtures of the feature screen tests: a document with chosen channels and FM memories.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "channels/channel_test_support.h"
#include "channels/key_filter.h"
#include "features/feature_lists.h"
#include "model/document.h"

namespace veloran::features::testing {

/// Puts FM memory n (1..20) in use on mhz, stored as the FM screen stores it.
inline void UseFm(model::RadioData& data, int n, const std::string& stored = "08750000") {
    auto& memory = data.RadioFreList[static_cast<std::size_t>(n - 1)];
    memory.RadioFreMark = 0;
    memory.RadioFre.Set(stored);
}

inline model::OptFeature& Opt(model::RadioData& data) {
    return data.RadioSetting.OptFeature;
}
inline model::Dtmf& DtmfOf(model::RadioData& data) {
    return data.RadioSetting.Dtmf;
}

/// The text of an entry with message numbers shown as "M<id>", as a stand-in language.
inline std::string Shown(const ShownText& text) {
    return text.MessageId != 0 ? "M" + std::to_string(text.MessageId) : text.Text;
}
inline std::string FakeLanguage(int id) {
    return "M" + std::to_string(id);
}

struct FeatureFixture : ::testing::Test {
    codec::BandState band = codec::MakeBandState("400 - 470 MHz");
    model::RecordingReporter reporter;
    model::RadioData data = channels::testing::MakeData(band, {1, 3, 7, 12});
    channels::ChannelContext ctx{data, band, reporter};

    FeatureFixture() {
        UseFm(data, 2);
        UseFm(data, 5, "10800000");
        UseFm(data, 9, "07600000");
    }
    model::ChInfo& Chan(int n) {
        return data.ChList[static_cast<std::size_t>(model::FindChannel(data, n))];
    }
};

}  // namespace veloran::features::testing
