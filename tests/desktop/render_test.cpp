// The game's screens as snapshots draw them (the desktop drawer on a
// software renderer): a few regions that must look a certain way, found
// through the game's own object bounds rather than a golden image.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "platform/desktop/fonts.h"
#include "platform/desktop/sdl_drawer.h"
#include "platform/desktop/snapshot.h"
#include "tests/desktop/pixels.h"
#include "tests/support/game_fixture.h"
#include "tests/support/headless_run.h"

namespace hc::platform::desktop::test {
namespace {

using hc::test::GameFixture;
using hc::test::runHeadless;
using hc::test::TempDir;

struct Region {
    double x0, y0, x1, y1;
};

// The `bounds` lines of a headless run, by path.
Region boundsOf(const hc::test::HeadlessResult& r, const std::string& path) {
    for (const auto& line : r.lines) {
        if (line.contains("path") && line["path"] == path) {
            const double x = line["x"], y = line["y"], w = line["w"], h = line["h"];
            return {x, y, x + w, y + h};
        }
    }
    ADD_FAILURE() << "no bounds for " << path << "\n" << r.out << r.err;
    return {0, 0, 0, 0};
}

Region boundsOf(const GameFixture& f, const std::string& path) {
    const engine::Rect b = f.at(path)->worldBounds();
    return {b.x, b.y, b.x + b.w, b.y + b.h};
}

template <class Pred>
double shareIn(const Pixels& img, const Region& r, Pred pred) {
    return img.share(r.x0, r.y0, r.x1, r.y1, pred);
}

bool white(Color c) { return c.r > 235 && c.g > 235 && c.b > 235; }
bool orange(Color c) { return c.r > 200 && c.g > 70 && c.g < 190 && c.b < 130; }
bool peach(Color c) { return c.r > 200 && c.r - c.b > 50 && c.g > 120; }

TEST(RenderTitle, StartButtonNamePlateAndCritterShow) {
    TempDir dir;
    const std::string png = (dir.path() / "title.png").string();
    const auto r = runHeadless("tick 3\nbounds r509/start_cl\nbounds r509/@title_critter\nsnapshot " + png + "\n",
                               {"--data-dir", dir.str()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto img = Pixels::load(png, 2);
    ASSERT_EQ(img->w(), 640);
    ASSERT_EQ(img->h(), 960);

    const Region start = boundsOf(r, "r509/start_cl");
    EXPECT_GT(shareIn(*img, start, orange), 0.4) << "an orange pill";
    const Region label{start.x0 + 40, start.y0 + 10, start.x1 - 20, start.y1 - 10};
    EXPECT_GT(shareIn(*img, label, white), 0.08) << "its white label";

    const Region critter = boundsOf(r, "r509/@title_critter[0]");
    EXPECT_GT(shareIn(*img, critter, dark), 0.02) << "outlines and eyes";
    EXPECT_GT(shareIn(*img, critter, peach), 0.15) << "a peach body";
    // The game's name on its plate (dark letters) near the top.
    EXPECT_GT(img->share(40, 45, 280, 85, dark), 0.1);
    EXPECT_EQ(img->find(0, 0, 320, 480, [](Color c) { return c == kBg; }).count, 0) << "the backdrop covers the display";
}

TEST(RenderSelect, OpenAndLockedButtonsDiffer) {
    TempDir dir;
    std::ofstream(dir.path() / "r509save.txt") << "clear_stage=3\n";
    const std::string png = (dir.path() / "select.png").string();
    const auto r = runHeadless(std::string(hc::test::kToSelect) +
                                   "tick\nbounds r509/n_1\nbounds r509/n_4\nbounds r509/n_5\nbounds r509/n_30\nsnapshot " +
                                   png + "\n",
                               {"--data-dir", dir.str()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto img = Pixels::load(png, 2);

    // Open buttons: dark outline and number. Locked ones (up to stage 4
    // open, after 3 cleared) are faded: nothing dark left in them.
    for (const char* open : {"r509/n_1", "r509/n_4"}) {
        EXPECT_GT(shareIn(*img, boundsOf(r, open), dark), 0.08) << open;
    }
    for (const char* locked : {"r509/n_5", "r509/n_30"}) {
        const Region b = boundsOf(r, locked);
        EXPECT_LT(shareIn(*img, b, dark), 0.005) << locked;
        EXPECT_GT(shareIn(*img, b, [](Color c) { return c.r < 215; }), 0.03) << locked << ": still drawn, faintly";
    }
}

// The window checks the pictures only after its first frame, so a broken
// one in the shipped art must be caught here: every file and glyph is
// named at once, not only the first.
TEST(ShippedPictures, EverySvgParsesAndEveryEmojiIsInTheFont) {
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(frame, nullptr);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(frame);
    ASSERT_NE(renderer, nullptr);
    {
        SdlDrawer drawer(renderer, gameFonts(), 2);
        const auto pictures = hc::test::shippedAssets().library.pictures();
        ASSERT_GT(pictures.size(), 300u);
        drawer.checkLater(pictures);
        EXPECT_EQ(drawer.checksLeft(), 0u);
        EXPECT_TRUE(drawer.checkFaults().empty()) << ::testing::PrintToString(drawer.checkFaults());
        EXPECT_NO_THROW(drawer.openFonts());
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(frame);
}

// Items reach the bar in play through stage pick-ups; here they are put
// there directly, the way stage code does it.
TEST(RenderStage, BarWithItemsAndTheInfoPanelOpen) {
    GameFixture f;
    f.toStage(1);
    f.tick(2);
    const int items[] = {4, 13, 10, 45};
    for (int i = 0; i < 4; ++i) f.g().itemh_arr[static_cast<std::size_t>(i)] = f.g().record(items[i]);
    f.tick();
    SnapshotRenderer snap(2);
    snap.check(hc::test::shippedAssets().library.pictures());
    const std::string bar = (f.dir.path() / "bar.png").string();
    snap.write(f.game->runtime().drawList(), bar);

    f.tap("r509/item_mc1");
    f.tap("r509/item_mc1");
    f.tick(8);  // the zoom takes six ticks
    ASSERT_TRUE(f.at("r509/iteminfo")->visible);
    const std::string panel = (f.dir.path() / "panel.png").string();
    snap.write(f.game->runtime().drawList(), panel);

    const auto before = Pixels::load(bar, 2);
    const auto after = Pixels::load(panel, 2);
    for (int i = 0; i < 4; ++i) {
        const std::string slot = "r509/item_mc" + std::to_string(i);
        // The glyph's 44x44 box at the slot's centre (the slot takes presses over its whole well).
        const auto* o = f.at(slot);
        EXPECT_GT(shareIn(*before, Region{o->x - 22, o->y - 22, o->x + 22, o->y + 22}, vivid), 0.15)
            << slot << " shows its glyph";
    }
    // The empty slot is hidden: its well looks like the bar's other wells
    // without a glyph.
    const Region well{222 - 20, 416 + 12, 222 + 20, 416 + 52};
    const Region emptyWell{284 - 20, 416 + 12, 284 + 20, 416 + 52};
    EXPECT_GT(shareIn(*before, well, vivid), 0.15);
    EXPECT_LT(shareIn(*before, emptyWell, vivid), 0.02);

    const Region p = boundsOf(f, "r509/iteminfo");
    EXPECT_NEAR(p.x1 - p.x0, 240, 1);
    EXPECT_NEAR((p.x0 + p.x1) / 2, 160, 1) << "centred across";
    EXPECT_LT(before->share(p.x0 + 20, p.y0 + 20, p.x1 - 20, p.y1 - 20,
                            [](Color c) { return c.r > 240 && c.g > 230 && c.b > 210; }),
              after->share(p.x0 + 20, p.y0 + 20, p.x1 - 20, p.y1 - 20,
                           [](Color c) { return c.r > 240 && c.g > 230 && c.b > 210; }) - 0.2)
        << "a light panel now covers the scene";
    // The strawberry, large in the panel's circle, and its description below.
    const double cx = p.x0 + 120, cy = p.y0 + 78;
    const auto berry = after->find(cx - 56, cy - 56, cx + 56, cy + 56, [](Color c) { return c.r > 180 && c.g < 90; });
    EXPECT_GT(berry.count, 60 * 60 * 4 / 3) << "a big red glyph";
    EXPECT_GT(after->find(p.x0 + 18, p.y0 + 150, p.x1 - 18, p.y0 + 184, dark).count, 80) << "the description";
    // The bar stays in view below the panel.
    EXPECT_GT(shareIn(*after, boundsOf(f, "r509/item_mc0"), vivid), 0.15);
}

TEST(RenderStage, LongestDescriptionStaysOnOneLineInsideItsPill) {
    const auto& items = hc::test::shippedAssets().items;
    const auto longest = std::max_element(items.begin(), items.end(), [](const auto& a, const auto& b) {
        return a.info_jp.size() < b.info_jp.size();
    });
    GameFixture f;
    f.toStage(1);
    f.tick(2);
    f.g().itemh_arr[0] = f.g().record(longest->id);
    f.tick();
    f.tap("r509/item_mc0");
    f.tap("r509/item_mc0");
    f.tick(8);
    ASSERT_EQ(dynamic_cast<engine::TextField*>(f.at("r509/iteminfo/it_info_txt"))->text, longest->info_jp);
    SnapshotRenderer snap(2);
    snap.check(hc::test::shippedAssets().library.pictures());
    const std::string file = (f.dir.path() / "long.png").string();
    snap.write(f.game->runtime().drawList(), file);
    const auto img = Pixels::load(file, 2);
    const Region field = boundsOf(f, "r509/iteminfo/it_info_txt");
    const Region p = boundsOf(f, "r509/iteminfo");
    // All of the text's ink lies in its field's width and one line's height
    // (a second line would start about 20 units down).
    const auto ink = img->find(p.x0 + 12, field.y0 - 4, p.x1 - 12, field.y0 + 32, dark);
    EXPECT_GT(ink.count, 80);
    EXPECT_GE(ink.minX, field.x0 - 0.5);
    EXPECT_LE(ink.maxX, field.x1 + 0.5);
    EXPECT_LT(ink.maxY - ink.minY, 20) << "one line";
}

}  // namespace
}  // namespace hc::platform::desktop::test

namespace hc::platform::desktop::test {
namespace {

// The title and the clear overlay in both text sets: the labels are drawn
// (light letters on the start pill, dark ones on the overlay's buttons and
// message), differ between the sets where the texts differ, and nothing else
// on screen changes.
TEST(RenderTexts, EnglishTitleAndClearOverlayDrawTheirOwnLetters) {
    TempDir dir;
    struct Shots {
        std::unique_ptr<Pixels> title, clear;
        hc::test::HeadlessResult run;
    };
    auto shoot = [&](const std::string& set) {
        const std::string title = (dir.path() / (set + "_title.png")).string();
        const std::string clear = (dir.path() / (set + "_clear.png")).string();
        Shots s;
        s.run = runHeadless("tick 3\nbounds r509/start_cl\nsnapshot " + title +
                                "\ntap r509/start_cl\ntap r509/n_1\n"
                                "tap r509/st001mc/@st001_01_124/cl_1\ntap r509/st001mc/@st001_01_124/cl_2_2\n"
                                "tap r509/item_mc0\ntap r509/st001mc/@st001_03_125/cl_1\nwait 4.2\ntick 20\n"
                                "bounds r509/@GameClear/top_cl\nbounds r509/@GameClear/next_cl\nsnapshot " +
                                clear + "\n",
                            {"--texts", set, "--data-dir", (dir.path() / set).string(), "--seed", "1"});
        EXPECT_EQ(s.run.exitCode, 0) << s.run.err;
        s.title = Pixels::load(title, 2);
        s.clear = Pixels::load(clear, 2);
        return s;
    };
    const Shots ja = shoot("ja"), en = shoot("en");
    ASSERT_TRUE(ja.title && en.title && ja.clear && en.clear);

    // Share of the region's pixels that differ clearly between the two sets.
    auto differ = [](const Pixels& a, const Pixels& b, const Region& r) {
        int n = 0, all = 0;
        for (double y = r.y0; y < r.y1; y += 0.5)
            for (double x = r.x0; x < r.x1; x += 0.5) {
                const Color p = a.at(x, y), q = b.at(x, y);
                n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60;
                ++all;
            }
        return all ? double(n) / all : 0.0;
    };

    const Region start = boundsOf(en.run, "r509/start_cl");
    const Region label{start.x0 + 30, start.y0 + 10, start.x1 - 30, start.y1 - 12};
    for (const auto* s : {&ja, &en}) EXPECT_GT(shareIn(*s->title, label, white), 0.08) << "the start label is drawn";
    EXPECT_GT(differ(*ja.title, *en.title, label), 0.05) << "Start is not スタート";
    EXPECT_GT(differ(*ja.title, *en.title, Region{20, 84, 300, 106}), 0.02) << "the subtitle changes";
    EXPECT_LT(differ(*ja.title, *en.title, Region{100, 168, 220, 290}), 0.001) << "the critter stays";
    EXPECT_LT(differ(*ja.title, *en.title, Region{40, 45, 280, 82}), 0.001) << "the game's name is the same";

    for (const char* button : {"r509/@GameClear[0]/top_cl", "r509/@GameClear[0]/next_cl"}) {
        const Region b = boundsOf(en.run, button);
        const Region text{b.x0 + 8, b.y0 + 10, b.x1 - 8, b.y1 - 12};
        for (const auto* s : {&ja, &en}) EXPECT_GT(shareIn(*s->clear, text, dark), 0.05) << button << " has its label";
        EXPECT_GT(differ(*ja.clear, *en.clear, text), 0.03) << button;
    }
    const Region message{20, 144, 300, 172};
    for (const auto* s : {&ja, &en}) EXPECT_GT(shareIn(*s->clear, message, dark), 0.02) << "the message is drawn";
    EXPECT_GT(differ(*ja.clear, *en.clear, message), 0.02);
    EXPECT_GT(differ(*ja.clear, *en.clear, Region{40, 92, 280, 136}), 0.03) << "the heading";
    EXPECT_LT(differ(*ja.clear, *en.clear, Region{60, 190, 260, 280}), 0.001) << "the panel's middle stays";
}

}  // namespace
}  // namespace hc::platform::desktop::test
