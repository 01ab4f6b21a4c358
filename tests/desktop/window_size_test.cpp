// The window's remembered size and where it goes on the screen.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/desktop/window_size.h"
#include "tests/support/headless_run.h"

namespace hc::platform::desktop {
namespace {

using test::TempDir;

TEST(WindowFile, AnyBytesReadAsASizeOrAsNone) {
    struct Case {
        std::string bytes;
        bool reads;
        int w, h;
        bool full;
    };
    const Case cases[] = {
        {"width=700\nheight=1000\nfullscreen=1\n", true, 700, 1000, true},
        {"640 960\n", true, 640, 960, false},  // what earlier versions wrote
        {"640 960\n" + std::string(70000, 'x'), false, 0, 0, false},
        {"width=700\nheight=1000\n" + std::string(70000, '\n'), false, 0, 0, false},
        {"width=700x\nheight=1000\n", false, 0, 0, false},
        {"width=0x300\nheight=1000\n", false, 0, 0, false},
        {"width=99999999999999\nheight=1000\n", false, 0, 0, false},
        {"width=100\nheight=1000\n", false, 0, 0, false},  // below the smallest window
        {std::string("\0\xff\n=\r\n640", 8), false, 0, 0, false},
        {"", false, 0, 0, false},
    };
    TempDir dir;
    for (const Case& c : cases) {
        std::ofstream(dir.path() / "window.txt", std::ios::binary | std::ios::trunc) << c.bytes;
        int w = 0, h = 0;
        bool full = false;
        EXPECT_EQ(readWindowFile(dir.str(), w, h, full), c.reads) << c.bytes.substr(0, 40);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(full, c.full);
    }
}

TEST(PlaceWindow, TheWindowAndItsFrameFitTheUsableArea) {
    struct Case {
        const char* what;
        int w, h;
        ScreenRect usable;
        FrameSize frame;
        ScreenRect want;
    };
    const Case cases[] = {
        {"1366x768 less a 30-pixel title bar: scaled to the height left", 640, 960, {0, 0, 1366, 768}, {0, 0, 30, 0},
         {437, 30, 492, 738}},
        {"fits under a panel and a title bar: kept, centred below them", 640, 960, {0, 27, 1920, 1053},
         {1, 1, 37, 1}, {640, 91, 640, 960}},
        {"a remembered wide window keeps its shape", 1000, 500, {0, 0, 800, 600}, {}, {0, 100, 800, 400}},
        {"on a second screen", 640, 960, {1920, 0, 1366, 768}, {}, {1920 + 427, 0, 512, 768}},
        {"a screen smaller than the smallest window: its top left shows", 640, 960, {0, 0, 200, 200}, {},
         {20, 0, 160, 240}},
    };
    for (const Case& c : cases) {
        const ScreenRect r = placeWindow(c.w, c.h, c.usable, c.frame, 160, 240);
        EXPECT_EQ(r.x, c.want.x) << c.what;
        EXPECT_EQ(r.y, c.want.y) << c.what;
        EXPECT_EQ(r.w, c.want.w) << c.what;
        EXPECT_EQ(r.h, c.want.h) << c.what;
        if (c.usable.w >= 160 && c.usable.h >= 240) {
            EXPECT_GE(r.y - c.frame.top, c.usable.y) << c.what;
            EXPECT_LE(r.y + r.h + c.frame.bottom, c.usable.y + c.usable.h) << c.what;
        }
    }
}

}  // namespace
}  // namespace hc::platform::desktop
