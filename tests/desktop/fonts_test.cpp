// Finding fonts through fontconfig, which falls back silently.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/desktop/fonts.h"

namespace hc::platform::desktop {
namespace {

// Runs the desktop font lookup against the fonts installed on the machine, so the tests fail where
// the needed ones are absent. The first test checks the game's three faces by file and by a
// fragment of the path; the second checks that an unknown family ends in an exception.
TEST(Fonts, FindsTheGameFonts) {
    const GameFonts& f = gameFonts();
    for (const FontFile* file : {&f.text, &f.textBold, &f.emoji}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(file->path)) << file->path;
        EXPECT_GE(file->index, 0);
    }
    EXPECT_NE(f.text.path.find("CJK"), std::string::npos) << f.text.path;
    EXPECT_NE(f.emoji.path.find("Emoji"), std::string::npos) << f.emoji.path;
    EXPECT_FALSE(f.text.bold);
    EXPECT_TRUE(f.textBold.bold) << "fonts-noto-cjk ships a bold face: " << f.textBold.path;
}

TEST(Fonts, AbsentFamilyIsReportedNotSubstituted) {
    try {
        findFont("Hungry Critter Nonexistent Sans", false, "fonts-nonexistent");
        // Reached only if findFont returned instead of throwing.
        FAIL() << "fontconfig's fallback was taken for the asked font";
    } catch (const std::runtime_error& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("Hungry Critter Nonexistent Sans"), std::string::npos) << what;
        EXPECT_NE(what.find("fonts-nonexistent"), std::string::npos) << what;
    }
}

}  // namespace
}  // namespace hc::platform::desktop
