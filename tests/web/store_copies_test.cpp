#include "platform/web/store_copies.h"

#include <gtest/gtest.h>

namespace {

using namespace hc::platform::web;

TEST(WebStoreCopies, ABadLineCostsOnlyItself) {
    // A value with a carriage return inside could never be written back.
    const auto v = readStoreCopy("clear_stage=4\nnoise\n=x\nold=a\rb\n# note\nsound=on\r\n");
    EXPECT_EQ(v, (StoreValues{{"clear_stage", "4"}, {"sound", "on"}}));
    EXPECT_EQ(readStoreCopy(std::string("clear_stage=6\nbad=a\0b\n", 22)), (StoreValues{{"clear_stage", "6"}}));
}

TEST(WebStoreCopies, TheHigherCopyWinsKeyByKey) {
    struct Case {
        const char *first, *second, *want;
    };
    const Case cases[] = {
        {"3", "7", "7"},
        {"7", "3", "7"},
        {"12", "9", "12"},  // by value, not by text
        {"0009", "10", "10"},
        {"10", "0009", "10"},
        {" 5 ", "4", " 5 "},
        {"-2", "0", "0"},
        {"-2", "-7", "-2"},
        {"+8", "8", "+8"},  // equal: the first copy's text
        {"abc", "3", "3"},  // a number beats what is none
        {"3", "abc", "3"},
        {"abc", "xyz", "abc"},
        {"99999999999999999999", "30", "99999999999999999999"},  // the shell clamps it later
    };
    for (const Case& c : cases)
        EXPECT_EQ(joinStoreCopies({{"clear_stage", c.first}}, {{"clear_stage", c.second}}).at("clear_stage"), c.want)
            << c.first << " / " << c.second;
}

TEST(WebStoreCopies, EitherCopyAloneKeepsEverything) {
    const StoreValues some{{"clear_stage", "5"}, {"sound", "off"}};
    EXPECT_EQ(joinStoreCopies(some, {}), some);
    EXPECT_EQ(joinStoreCopies({}, some), some);
    EXPECT_EQ(joinStoreCopies({{"clear_stage", "2"}}, {{"sound", "off"}}),
              (StoreValues{{"clear_stage", "2"}, {"sound", "off"}}));
}

}  // namespace
