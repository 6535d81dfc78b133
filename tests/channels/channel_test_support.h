/*
 * Builds the shared starting point for the channel tests: a document on the 400–470 MHz band that
 * holds the VFO and a chosen set of memory channels, plus lookups by channel number. The fixture
 * writes through SetChannelValue and reads frequencies back in their displayed form. Its members
 * are declared so that band, reporter and data exist before ctx is built from them.
 */
#pragma once
// Shared fixtures of the channel tests: a document with a chosen set of channels.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "channels/channel_write.h"
#include "codec/frequency.h"
#include "model/defaults.h"
#include "model/radio_data.h"
#include "model/report.h"

namespace veloran::channels::testing {

/// A document holding the VFO and the given memory channels, each on 400 MHz + number.
inline model::RadioData MakeData(const codec::BandState& band, std::initializer_list<int> numbers) {
    model::RadioData data;
    model::ApplyBuiltInDefaults(data, "ZT515", band);
    // Zeroing the count before appending makes ChCount end as one plus the number of channels
    // given, e.g. 2 for {1}.
    data.ChCount = 0;
    model::AppendChannel(data, model::kVfoChNo, "44000000");
    for (int n : numbers) {
        // n % 70 keeps each channel inside the band; e.g. n 2 gives "402." and n 128 gives "458.".
        const std::string rx = codec::ShowFreToStored(std::to_string(400 + (n % 70)) + ".", band);
        model::AppendChannel(data, static_cast<std::int16_t>(n), rx);
    }
    return data;
}

/// Marks channel n with a recognisable name (its number) so moves can be followed.
inline void Tag(model::RadioData& data, int n) {
    const int slot = model::FindChannel(data, n);
    ASSERT_GE(slot, 0);
    data.ChList[static_cast<std::size_t>(slot)].ChName.Set("C" + std::to_string(n));
}

inline const model::ChInfo* Ch(const model::RadioData& data, int n) {
    const int slot = model::FindChannel(data, n);
    return slot < 0 ? nullptr : &data.ChList[static_cast<std::size_t>(slot)];
}

inline std::string NameOf(const model::RadioData& data, int n) {
    const model::ChInfo* ch = Ch(data, n);
    return ch ? ch->ChName.Text() : std::string("<none>");
}

struct ChannelFixture : ::testing::Test {
    codec::BandState band = codec::MakeBandState("400 - 470 MHz");
    model::RecordingReporter reporter;
    model::RadioData data = MakeData(band, {1});
    // Declared last because it is built from band, data and reporter. Tests that later reassign
    // data expect the context to see the new document.
    ChannelContext ctx{data, band, reporter};

    std::string RxShow(int n) {
        const model::ChInfo* ch = Ch(data, n);
        return ch ? codec::StoredFreToShow(ch->RxFre.Text(), band, reporter) : "<none>";
    }
    std::string TxShow(int n, bool useOffset) {
        const model::ChInfo* ch = Ch(data, n);
        return ch ? codec::TxShowText(ch->RxFre.Raw(), ch->TxOffset.Raw(), ch->TxDir, useOffset,
                                      band, reporter)
                  : "<none>";
    }
    void SetText(int n, int item, const std::string& text) {
        SetChannelValue(ctx, n, item, ChannelValue::OfText(text));
    }
    void SetNumber(int n, int item, int value) {
        SetChannelValue(ctx, n, item, ChannelValue::OfNumber(value));
    }
};

}  // namespace veloran::channels::testing
