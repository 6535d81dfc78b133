/*
 * Checks FilterKey on a table of key classes and keys. An accepted key comes back as a char,
 * upper-cased for the Name class, and a refused key comes back as an empty optional.
 */
#include "channels/key_filter.h"

#include <gtest/gtest.h>

#include <optional>

namespace veloran::channels {
namespace {

TEST(KeyFilter, Classes) {
    struct Case {
        channels::KeyClass KeyClass;
        char32_t Key;
        std::optional<char> Expected;
    };
    const Case cases[] = {
        {KeyClass::Frequency, '5', '5'},
        {KeyClass::Frequency, '.', '.'},
        {KeyClass::Frequency, '+', std::nullopt},
        {KeyClass::SignedFrequency, '-', '-'},
        {KeyClass::Name, 'q', 'Q'},
        {KeyClass::Name, ' ', std::nullopt},
        {KeyClass::Digits, 'a', std::nullopt},
        {KeyClass::Digits, kKeyBackspace, static_cast<char>(kKeyBackspace)},
        {KeyClass::Digits, kKeyCtrlC, std::nullopt},
        {KeyClass::Digits, kKeyCtrlX, std::nullopt},
        {KeyClass::Name, 0xC4, std::nullopt},
    };
    for (const auto& c : cases) {
        // The key is traced as an int so that a failing row shows the key's number.
        SCOPED_TRACE(static_cast<int>(c.Key));
        EXPECT_EQ(FilterKey(c.KeyClass, c.Key), c.Expected);
    }
}

}  // namespace
}  // namespace veloran::channels
