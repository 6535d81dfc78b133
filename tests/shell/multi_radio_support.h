#pragma once
// What the tests of several radio jobs share: a job's result made in one line.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "shell/multi_radio.h"

namespace veloran::shell::multitest {

/// The result a job ends with.
inline MultiRadioResult Ended(RadioOutcome outcome, std::string message = {},
                              std::optional<std::uint8_t> feature = std::nullopt) {
    MultiRadioResult result;
    result.Outcome = outcome;
    result.Message = std::move(message);
    result.FeatureByte = feature;
    return result;
}

}  // namespace veloran::shell::multitest
