/*
 * Checks that PortNumberOfName accepts only a number from 1 to 255 after a COM prefix in either
 * case, with or without a space before the number, rejects every other name, and that each
 * PortName from 1 to kMaxPortNo reads back as its own number.
 */
#include "link/port_name.h"

#include <gtest/gtest.h>

namespace veloran::link {
namespace {

TEST(PortNameTest, ReadsTheNumberAfterTheComPrefix) {
    struct Case {
        const char* Name;
        std::optional<int> Number;
    };
    const Case cases[] = {
        {"COM1", 1},  {"COM12", 12},        {"com3", 3},   {"COM255", 255}, {"COM 7", 7},
        {"COM0", {}}, {"COM256", {}},       {"COM", {}},   {"COM1234", {}}, {"COMx", {}},
        {"LPT1", {}}, {"/dev/ttyUSB0", {}}, {"COM-1", {}}, {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(PortNumberOfName(c.Name), c.Number);
    }
}

TEST(PortNameTest, NameAndNumberRoundTrip) {
    for (int n = 1; n <= kMaxPortNo; ++n) {
        EXPECT_EQ(PortNumberOfName(PortName(n)), n);
    }
}

}  // namespace
}  // namespace veloran::link
