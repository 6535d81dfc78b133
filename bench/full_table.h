#pragma once
// A channel table with all 128 memory channels programmed (frequency, transmit frequency, tone and
// name each), the benchmarks' worst case for redrawing the channel grid.

#include <string>

#include "channels/channel_write.h"
#include "codec/frequency.h"
#include "model/defaults.h"

namespace veloran::bench {

struct FullTable {
    codec::BandState band = codec::MakeBandState("400 - 470 MHz");
    model::SilentReporter reporter;
    model::RadioData data;
    channels::ChannelContext ctx{data, band, reporter};

    FullTable() {
        model::ApplyBuiltInDefaults(data, "ZT515", band);
        auto text = [](const std::string& t) { return channels::ChannelValue::OfText(t); };
        for (int n = 1; n <= 128; ++n) {
            channels::SetChannelValue(ctx, n, channels::kItemRxFre,
                                      text(std::to_string(430 + n % 30) + ".0125"));
            channels::SetChannelValue(ctx, n, channels::kItemTxFre, text("440"));
            channels::SetChannelValue(ctx, n, channels::kItemRxTone,
                                      channels::ChannelValue::OfNumber(n));
            channels::SetChannelValue(ctx, n, channels::kItemChName,
                                      text("CH" + std::to_string(n)));
        }
    }
};

}  // namespace veloran::bench
