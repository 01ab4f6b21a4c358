// The desktop drawer and snapshots, checked on real pixels.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/draw.h"
#include "platform/desktop/fonts.h"
#include "platform/desktop/sdl_drawer.h"
#include "platform/desktop/snapshot.h"
#include "tests/desktop/pixels.h"

namespace hc::platform::desktop {
namespace {

namespace fs = std::filesystem;
using engine::Affine;
using engine::Color;
using engine::DrawCmd;
using engine::DrawKind;
using engine::DrawList;
using engine::PictureKind;
using engine::PictureSpec;
using engine::ShapeKind;
using engine::TextAlign;
using engine::TextStyle;

using test::colourDistance;
using test::dark;
using test::kBg;
using test::notBackground;
using test::Pixels;

PictureSpec shape(int id, ShapeKind kind, double w, double h, Color fill, Color stroke = {}, double strokeWidth = 0) {
    PictureSpec p;
    p.id = id;
    p.kind = PictureKind::Shape;
    p.shape = kind;
    p.w = w;
    p.h = h;
    p.fill = fill;
    p.stroke = stroke;
    p.strokeWidth = strokeWidth;
    return p;
}

DrawCmd pictureAt(const PictureSpec& p, double x, double y, double alpha = 1) {
    DrawCmd c;
    c.kind = DrawKind::Picture;
    c.picture = &p;
    c.transform = Affine::make(x, y, 1, 1, 0);
    c.alpha = alpha;
    return c;
}

DrawCmd textAt(const std::string& text, const TextStyle& style, double x, double y, double w, double h) {
    DrawCmd c;
    c.kind = DrawKind::Text;
    c.text = &text;
    c.style = &style;
    c.transform = Affine::make(x, y, 1, 1, 0);
    c.w = w;
    c.h = h;
    return c;
}

// A software renderer over a 640x960 surface, as snapshots use, with the
// drawer under test; the temp folder holds the SVG files a test writes.
// Each test runs twice: drawn straight into the surface, as a window's
// software renderer is, and through SDL's own blits.
class DrawerTest : public ::testing::TestWithParam<bool> {
protected:
    static constexpr int kScale = 2;
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("hc_draw_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 320 * kScale, 480 * kScale, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface_, nullptr);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(renderer_, nullptr);
        newDrawer(0);
    }
    void newDrawer(int workers) {
        drawer_.reset();
        drawer_ = std::make_unique<SdlDrawer>(renderer_, gameFonts(), kScale, workers);
        if (GetParam()) drawer_->drawStraightInto(surface_);
    }
    void TearDown() override {
        drawer_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
        fs::remove_all(dir_);
    }
    std::unique_ptr<Pixels> render(const DrawList& list) {
        SDL_SetRenderDrawColor(renderer_, kBg.r, kBg.g, kBg.b, 255);
        SDL_RenderClear(renderer_);
        drawer_->draw(list);
        SDL_RenderPresent(renderer_);
        return std::make_unique<Pixels>(surface_, kScale);
    }
    std::string writeFile(const std::string& name, const std::string& text) {
        const fs::path p = dir_ / name;
        std::ofstream(p) << text;
        return p.string();
    }

    fs::path dir_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlDrawer> drawer_;
};

// --- the snapshot file ---------------------------------------------------------

TEST(Snapshot, PngShowsRectEmojiAndText) {
    const PictureSpec rect = shape(1, ShapeKind::Rect, 100, 60, {0x30, 0x80, 0xe0, 255}, {0x5a, 0x3b, 0x2e, 255}, 4);
    PictureSpec apple;
    apple.id = 2;
    apple.kind = PictureKind::Emoji;
    apple.emoji = "\xF0\x9F\x8D\x8E";  // red apple
    apple.w = apple.h = 64;
    const std::string text = "Hello 日本語";
    TextStyle style;
    style.size = 24;
    style.color = {0x20, 0x20, 0x20, 255};
    const DrawList list = {pictureAt(rect, 20, 20), pictureAt(apple, 180, 20), textAt(text, style, 20, 200, 280, 40)};

    const fs::path png = fs::temp_directory_path() / ("hc_snapshot_" + std::to_string(::getpid()) + ".png");
    writeSnapshotPng(list, png.string(), 2);
    SDL_Surface* loaded = IMG_Load(png.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    EXPECT_EQ(loaded->w, 640);
    EXPECT_EQ(loaded->h, 960);
    Pixels img(loaded, 2);
    SDL_FreeSurface(loaded);
    fs::remove(png);

    EXPECT_EQ(img.at(70, 50), (Color{0x30, 0x80, 0xe0, 255})) << "fill at the rect's centre";
    EXPECT_LE(colourDistance(img.at(21.5, 50), {0x5a, 0x3b, 0x2e, 255}), 12) << "stroke inside the box edge";
    EXPECT_EQ(img.at(18, 50), kBg) << "nothing outside the rect";
    EXPECT_EQ(img.at(5, 470), kBg) << "background under everything";

    const auto glyph = img.find(180, 20, 244, 84, notBackground);
    EXPECT_GT(glyph.count, 64 * 64 * 4 / 3) << "the apple covers much of its box";
    const Color mid = img.at(212, 56);
    EXPECT_GT(mid.r, mid.g + 60) << "the apple is red";
    EXPECT_EQ(img.find(0, 0, 178, 18, notBackground).count, 0) << "nothing drawn above the pictures";

    const auto ink = img.find(0, 190, 320, 260, dark);
    EXPECT_GT(ink.count, 200);
    EXPECT_GE(ink.minX, 20);
    EXPECT_LT(ink.minX, 24) << "left aligned";
    EXPECT_GE(ink.minY, 200);
    EXPECT_LT(ink.maxY, 240);
}

// --- pictures ----------------------------------------------------------------------

TEST_P(DrawerTest, MissingOrBrokenSvgNamesTheFile) {
    PictureSpec missing;
    missing.id = 10;
    missing.kind = PictureKind::Svg;
    missing.svg = (dir_ / "no_such_box.svg").string();
    missing.w = missing.h = 40;
    PictureSpec broken = missing;
    broken.id = 11;
    broken.svg = writeFile("broken.svg", "this is not an svg");
    // Parsed but of no size: the kind that SDL_image would leak.
    PictureSpec sizeless = missing;
    sizeless.id = 13;
    sizeless.svg = writeFile("sizeless.svg", "<svg xmlns='http://www.w3.org/2000/svg'><g/></svg>");
    PictureSpec badOverlay;
    badOverlay.id = 12;
    badOverlay.kind = PictureKind::Emoji;
    badOverlay.emoji = "\xF0\x9F\x8D\x8E";
    badOverlay.overlaySvg = (dir_ / "no_such_flies.svg").string();

    for (const PictureSpec* p : {&missing, &broken, &sizeless, &badOverlay}) {
        const std::string file = p->kind == PictureKind::Svg ? p->svg : p->overlaySvg;
        try {
            drawer_->check({p});
            ADD_FAILURE() << "no error for " << file;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
        }
    }
    // In the frame path the same fault is logged and skipped, not thrown.
    const DrawList list = {pictureAt(missing, 0, 0), pictureAt(broken, 0, 0), pictureAt(sizeless, 0, 0)};
    EXPECT_NO_THROW(render(list));
}

// Checked in the background (the window's way): every broken file or glyph
// is reported once, naming it and the pictures made of it, and those
// pictures are then left out of the draw rather than tried again.
TEST_P(DrawerTest, CheckedLaterEachBrokenPictureIsReportedOnceAndLeftOut) {
    auto svgPicture = [](int id, const std::string& file, double size) {
        PictureSpec p;
        p.id = id;
        p.kind = PictureKind::Svg;
        p.svg = file;
        p.w = p.h = size;
        return p;
    };
    auto emojiPicture = [](int id, const std::string& glyph, const std::string& overlay = {}) {
        PictureSpec p;
        p.id = id;
        p.kind = PictureKind::Emoji;
        p.emoji = glyph;
        p.overlaySvg = overlay;
        return p;
    };
    const std::string red = writeFile("red.svg", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'>"
                                                 "<rect width='10' height='10' fill='#e04030'/></svg>");
    const std::string missing = (dir_ / "no_such_box.svg").string();
    const std::string notSvg = writeFile("broken.svg", "this is not an svg");
    const std::string sizeless = writeFile("sizeless.svg", "<svg xmlns='http://www.w3.org/2000/svg'><g/></svg>");
    const std::string noFlies = (dir_ / "no_such_flies.svg").string();
    const PictureSpec pics[] = {
        svgPicture(30, red, 40),      svgPicture(31, missing, 40),
        svgPicture(32, notSvg, 40),   svgPicture(33, notSvg, 80),  // one file, two looks
        svgPicture(34, sizeless, 40), emojiPicture(35, "\xF0\x9F\x8D\x8E", noFlies),
        emojiPicture(36, "\xEE\x80\x80"),  // a private-use code point: no emoji
        emojiPicture(37, "\xF0\x9F\x8D\x8E"),
    };
    struct Fault {
        std::string names, pictures;
    };
    const Fault faults[] = {{missing, "picture 31 "}, {notSvg, "pictures 32, 33 "}, {sizeless, "picture 34 "},
                            {noFlies, "picture 35 "}, {"\xEE\x80\x80", "picture 36 "}};
    std::vector<const PictureSpec*> all;
    DrawList list;
    for (const PictureSpec& p : pics) {
        const auto i = static_cast<double>(all.size());
        all.push_back(&p);
        list.push_back(pictureAt(p, std::fmod(i, 4) * 80, std::floor(i / 4) * 80));
    }

    for (int workers : {0, 2}) {
        SCOPED_TRACE(workers ? "on worker threads" : "at once");
        newDrawer(workers);
        drawer_->checkLater(all);
        drawer_->finishPrefetch();
        EXPECT_EQ(drawer_->checksLeft(), 0u);
        EXPECT_EQ(drawer_->rasterCount(), 0u) << "checking rasterises nothing";
        const auto& found = drawer_->checkFaults();
        ASSERT_EQ(found.size(), std::size(faults)) << ::testing::PrintToString(found);
        for (const Fault& f : faults) {
            const auto line = std::find_if(found.begin(), found.end(), [&](const std::string& l) {
                return l.find(f.names) != std::string::npos;
            });
            ASSERT_NE(line, found.end()) << f.names << " is not reported";
            EXPECT_NE(line->find(f.pictures), std::string::npos) << *line;
        }
        std::unique_ptr<Pixels> img;
        EXPECT_NO_THROW(img = render(list));
        EXPECT_EQ(drawer_->rasterCount(), 2u) << "only the sound pictures are made; the broken ones are not tried";
        EXPECT_EQ(img->at(10, 10), (Color{0xe0, 0x40, 0x30, 255})) << "the sound SVG is drawn";
        EXPECT_EQ(drawer_->checkFaults().size(), std::size(faults));
    }

    // A picture that already failed when drawn was reported then: not twice.
    newDrawer(0);
    render({pictureAt(pics[1], 0, 0)});
    drawer_->checkLater({&pics[1]});
    EXPECT_TRUE(drawer_->checkFaults().empty()) << drawer_->checkFaults().front();
}

TEST_P(DrawerTest, SvgFileIsRasterisedAtOutputScaleKeepingItsShape) {
    // 2:1 art in a square box: kept 2:1, centred ("meet").
    PictureSpec p;
    p.id = 20;
    p.kind = PictureKind::Svg;
    p.svg = writeFile("banner.svg",
                      "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 40 20'>"
                      "<rect width='40' height='20' fill='#e04030'/><circle cx='30' cy='10' r='6' fill='#30a040'/></svg>");
    p.w = p.h = 100;
    auto img = render({pictureAt(p, 100, 100)});
    const auto red = img->find(90, 90, 210, 210, [](Color c) { return c.r > 200 && c.g < 100; });
    EXPECT_NEAR(red.minX, 100, 0.6);
    EXPECT_NEAR(red.maxX, 200, 0.6);
    EXPECT_NEAR(red.minY, 125, 0.6);
    EXPECT_NEAR(red.maxY, 175, 0.6);
    EXPECT_EQ(img->at(175, 150), (Color{0x30, 0xa0, 0x40, 255})) << "detail lands where the art has it";
}

TEST_P(DrawerTest, ShapesAreAntiAliasedAndFilledAsAsked) {
    const PictureSpec disc = shape(30, ShapeKind::Ellipse, 80, 80, {0xf0, 0xc0, 0x20, 255});
    PictureSpec round = shape(31, ShapeKind::RoundRect, 80, 80, {0x20, 0x90, 0x50, 255});
    round.radius = 20;
    const PictureSpec ring = shape(32, ShapeKind::Ellipse, 80, 80, {0, 0, 0, 0}, {0x5a, 0x3b, 0x2e, 255}, 4);
    auto img = render({pictureAt(disc, 10, 10), pictureAt(round, 110, 10), pictureAt(ring, 210, 10)});

    EXPECT_EQ(img->at(50, 50), (Color{0xf0, 0xc0, 0x20, 255}));
    EXPECT_EQ(img->at(12, 12), kBg) << "ellipse corner stays empty";
    EXPECT_EQ(img->at(150, 50), (Color{0x20, 0x90, 0x50, 255}));
    EXPECT_EQ(img->at(111, 11), kBg) << "rounded corner stays empty";
    EXPECT_EQ(img->at(150, 11), (Color{0x20, 0x90, 0x50, 255})) << "straight edge is filled";
    EXPECT_EQ(img->at(250, 50), kBg) << "stroke-only ellipse is hollow";
    EXPECT_LE(colourDistance(img->at(211.2, 50), {0x5a, 0x3b, 0x2e, 255}), 30);
    // Anti-aliasing: the disc's rim has pixels between the two colours.
    const auto rim = img->find(10, 10, 90, 90, [](Color c) {
        return colourDistance(c, {0xf0, 0xc0, 0x20, 255}) > 30 && colourDistance(c, kBg) > 30;
    });
    EXPECT_GT(rim.count, 50);
}

TEST_P(DrawerTest, TintAndOverlayChangeTheGlyph) {
    PictureSpec plain;
    plain.id = 40;
    plain.kind = PictureKind::Emoji;
    plain.emoji = "\xF0\x9F\x8D\x8E";
    plain.w = plain.h = 100;
    PictureSpec rotten = plain;
    rotten.id = 41;
    rotten.tint = {0x40, 0x60, 0x20, 200};  // brown-green, strong
    PictureSpec frosted = plain;
    frosted.id = 42;
    // A white bar over the lower half of the box.
    frosted.overlaySvg = writeFile("frost.svg",
                                   "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 100 100'>"
                                   "<rect x='0' y='60' width='100' height='20' fill='#ffffff'/></svg>");
    auto img = render({pictureAt(plain, 0, 0), pictureAt(rotten, 110, 0), pictureAt(frosted, 220, 0)});

    const Color a = img->at(50, 50), b = img->at(160, 50);
    EXPECT_GT(a.r, a.g + 80) << "plain apple is red";
    EXPECT_LT(b.r, b.g + 40) << "tinted apple lost its red";
    EXPECT_EQ(img->at(160, 2), kBg) << "tint stays on the glyph, not its transparent box";
    EXPECT_EQ(img->at(270, 70), (Color{255, 255, 255, 255})) << "overlay drawn over the glyph";
    EXPECT_GT(img->at(270, 40).r, img->at(270, 40).g + 80) << "glyph shows above the overlay";
}

TEST_P(DrawerTest, TransformsMoveScaleTurnMirrorAndFade) {
    const Color blue{0x20, 0x40, 0xd0, 255};
    const PictureSpec bar = shape(50, ShapeKind::Rect, 40, 20, blue);
    // Left half red, to see a mirror.
    PictureSpec half;
    half.id = 51;
    half.kind = PictureKind::Svg;
    half.svg = writeFile("half.svg",
                         "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 40 20'>"
                         "<rect width='20' height='20' fill='#ff0000'/><rect x='20' width='20' height='20' fill='#0000ff'/></svg>");
    half.w = 40;
    half.h = 20;

    DrawCmd turned = pictureAt(bar, 100, 20);
    turned.transform = Affine::make(100, 20, 1, 1, 90);  // local (0,0) stays at (100,20)
    DrawCmd doubled = pictureAt(bar, 150, 20);
    doubled.transform = Affine::make(150, 20, 2, 1.5, 0);
    DrawCmd mirrored = pictureAt(half, 0, 0);
    mirrored.transform = Affine::make(60, 100, -1, 1, 0);  // spans x 20..60
    DrawCmd faded = pictureAt(bar, 100, 100, 0.5);
    DrawCmd nested = pictureAt(bar, 0, 0);
    nested.transform = Affine::make(200, 200, 1, 1, 0) * Affine::make(0, 0, 0.5, 0.5, 0);

    auto img = render({turned, doubled, mirrored, faded, nested});
    auto isBlue = [&](Color c) { return colourDistance(c, blue) < 20; };
    auto rot = img->find(60, 0, 120, 80, isBlue);
    EXPECT_NEAR(rot.minX, 80, 0.6);
    EXPECT_NEAR(rot.maxX, 100, 0.6);
    EXPECT_NEAR(rot.minY, 20, 0.6);
    EXPECT_NEAR(rot.maxY, 60, 0.6);
    auto big = img->find(140, 0, 320, 80, isBlue);
    EXPECT_NEAR(big.maxX - big.minX, 80, 0.6);
    EXPECT_NEAR(big.maxY - big.minY, 30, 0.6);
    EXPECT_GT(img->at(25, 110).b, 200) << "mirrored: blue half now on the left";
    EXPECT_GT(img->at(55, 110).r, 200) << "mirrored: red half now on the right";
    const Color half50 = img->at(120, 110);
    EXPECT_NEAR(half50.r, (blue.r + kBg.r) / 2, 3);
    EXPECT_NEAR(half50.b, (blue.b + kBg.b) / 2, 3);
    auto small = img->find(190, 190, 260, 260, isBlue);
    EXPECT_NEAR(small.minX, 200, 0.6);
    EXPECT_NEAR(small.maxX, 220, 0.6);
    EXPECT_NEAR(small.maxY, 210, 0.6);
}

TEST_P(DrawerTest, ViewportLetterboxesAndClipsToTheDisplay) {
    // A 1000x960 output: display 640 wide, bars of 180 pixels each side.
    const PictureSpec wide = shape(60, ShapeKind::Rect, 400, 40, {0x20, 0x40, 0xd0, 255});
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, 1000, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(out);
    {
        SdlDrawer d(r, gameFonts(), 2);
        if (GetParam()) d.drawStraightInto(out);
        d.setViewport(180, 0, 2);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        d.draw({pictureAt(wide, -40, 100)});
        SDL_RenderPresent(r);
    }
    Pixels img(out, 1);
    EXPECT_EQ(img.px(180 + 20, 220), (Color{0x20, 0x40, 0xd0, 255}));
    EXPECT_EQ(img.px(180 + 638, 220), (Color{0x20, 0x40, 0xd0, 255}));
    EXPECT_EQ(img.px(170, 220), (Color{0, 0, 0, 255})) << "left bar untouched";
    EXPECT_EQ(img.px(180 + 645, 220), (Color{0, 0, 0, 255})) << "right bar untouched";
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(out);
}

// --- texts -----------------------------------------------------------------------

TEST_P(DrawerTest, TextAlignsAndWrapsInItsBox) {
    struct Case {
        TextAlign align;
        double expectLeft, expectRight;  // where ink should start or end; < 0: don't care
    };
    const std::string word = "12345";
    for (const Case& c : {Case{TextAlign::Left, 40, -1}, Case{TextAlign::Right, -1, 280}, Case{TextAlign::Center, -2, -2}}) {
        TextStyle style;
        style.size = 20;
        style.align = c.align;
        auto img = render({textAt(word, style, 40, 100, 240, 30)});
        auto ink = img->find(0, 80, 320, 160, dark);
        ASSERT_GT(ink.count, 50);
        if (c.expectLeft >= 0) {
            EXPECT_NEAR(ink.minX, c.expectLeft, 3);
        }
        if (c.expectRight >= 0) {
            EXPECT_NEAR(ink.maxX, c.expectRight, 3);
        }
        if (c.expectLeft == -2) {
            EXPECT_NEAR((ink.minX + ink.maxX) / 2, 160, 3);
        }
    }

    TextStyle style;
    style.size = 16;
    const std::string longJa = "あいうえおかきくけこさしすせそたちつてとなにぬねの";  // no spaces
    auto img = render({textAt(longJa, style, 40, 100, 120, 200)});
    auto ink = img->find(0, 80, 320, 400, dark);
    EXPECT_GE(ink.minX, 40);
    EXPECT_LE(ink.maxX, 160.5) << "wrapped inside the box width";
    EXPECT_GT(ink.maxY - ink.minY, 16 * 2.5) << "several lines";
}

TEST_P(DrawerTest, SteadyFramesRasteriseNothingAndChangedTextsOnlyThemselves) {
    const PictureSpec rect = shape(70, ShapeKind::Ellipse, 50, 50, {0x20, 0x40, 0xd0, 255});
    PictureSpec apple;
    apple.id = 71;
    apple.kind = PictureKind::Emoji;
    apple.emoji = "\xF0\x9F\x8D\x8E";
    std::string counter = "1";
    const std::string label = "label";
    TextStyle style;
    DrawList list = {pictureAt(rect, 0, 0), pictureAt(apple, 60, 0), textAt(counter, style, 0, 100, 100, 20),
                     textAt(label, style, 0, 130, 100, 20)};

    render(list);
    const auto first = drawer_->rasterCount();
    EXPECT_EQ(first, 4u);
    for (int i = 0; i < 5; ++i) render(list);
    EXPECT_EQ(drawer_->rasterCount(), first) << "steady frames draw from the cache";

    // A picture drawn at another scale reuses its texture.
    list[0].transform = Affine::make(0, 0, 1.7, 1.7, 30);
    render(list);
    EXPECT_EQ(drawer_->rasterCount(), first);

    counter = "2";
    auto img = render(list);
    EXPECT_EQ(drawer_->rasterCount(), first + 1) << "only the changed text";
    const auto before = img->find(0, 100, 100, 125, dark).count;
    counter = "2222";
    img = render(list);
    EXPECT_GT(img->find(0, 100, 100, 125, dark).count, before * 2) << "the new text shows";

    // A new pixel density makes the density-bound textures again when next
    // drawn (not the emoji).
    drawer_->setRasterScale(3);
    EXPECT_EQ(drawer_->rasterCount(), first + 2);
    render(list);
    EXPECT_EQ(drawer_->rasterCount(), first + 2 + 3);
    drawer_->setRasterScale(3);
    render(list);
    EXPECT_EQ(drawer_->rasterCount(), first + 2 + 3) << "same density: nothing to do";
}

// Prefetched pictures are made ahead (on worker threads, or a few at a time
// in pump() without them) and a frame then only draws; a picture no one
// asked for is made at once when drawn, and counted.
TEST_P(DrawerTest, PrefetchedPicturesAreReadyBeforeTheyAreDrawn) {
    PictureSpec svg;
    svg.id = 80;
    svg.kind = PictureKind::Svg;
    svg.svg = writeFile("box.svg", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'>"
                                   "<rect width='10' height='10' fill='#e04030'/></svg>");
    svg.w = svg.h = 40;
    const PictureSpec disc = shape(81, ShapeKind::Ellipse, 40, 40, {0x20, 0x90, 0x50, 255});
    PictureSpec apple;
    apple.id = 82;
    apple.kind = PictureKind::Emoji;
    apple.emoji = "\xF0\x9F\x8D\x8E";
    const PictureSpec late = shape(83, ShapeKind::Ellipse, 40, 40, {0x90, 0x20, 0x50, 255});
    const std::vector<const PictureSpec*> all = {&svg, &disc, &apple};
    const DrawList list = {pictureAt(svg, 0, 0), pictureAt(disc, 50, 0), pictureAt(apple, 100, 0)};

    for (int workers : {0, 2}) {
        SCOPED_TRACE(workers ? "on worker threads" : "in pump");
        newDrawer(workers);
        drawer_->check(all);
        EXPECT_EQ(drawer_->rasterCount(), 0u) << "checking rasterises nothing";
        drawer_->prefetch(all);
        drawer_->prefetch(all);  // asked twice, made once
        if (!workers) {
            EXPECT_TRUE(drawer_->pump(0)) << "one picture per call at the least, two left";
            EXPECT_EQ(drawer_->rasterCount(), 1u);
            EXPECT_TRUE(drawer_->waitingFor(list));
        }
        drawer_->finishPrefetch();
        EXPECT_FALSE(drawer_->pump(1));
        EXPECT_FALSE(drawer_->waitingFor(list));
        EXPECT_EQ(drawer_->rasterCount(), 3u);
        EXPECT_EQ(drawer_->uploadCount(), 3u);
        auto img = render(list);
        EXPECT_EQ(drawer_->madeNowCount(), 0u) << "a frame of prefetched pictures only draws";
        EXPECT_GT(img->at(20, 20).r, 200);
        EXPECT_GT(img->at(70, 20).g, 120);
        img = render({pictureAt(late, 0, 100)});
        EXPECT_EQ(drawer_->madeNowCount(), 1u) << "not asked for: made when drawn";
        EXPECT_GT(img->at(20, 120).r, 120);
    }
}

// A new screen's texts (several at once) are laid out on the workers while
// the screen waits; a single changed text is made at once.
TEST_P(DrawerTest, ANewScreensTextsAreMadeOnTheWorkers) {
    newDrawer(2);
    TextStyle style;
    std::vector<std::string> numbers;
    for (int i = 1; i <= 6; ++i) numbers.push_back(std::to_string(i * 111));
    DrawList list;
    for (int i = 0; i < 6; ++i) list.push_back(textAt(numbers[static_cast<std::size_t>(i)], style, 0, 30.0 * i, 100, 20));
    EXPECT_TRUE(drawer_->waitingFor(list));
    drawer_->finishPrefetch();
    EXPECT_FALSE(drawer_->waitingFor(list));
    auto img = render(list);
    EXPECT_EQ(drawer_->madeNowCount(), 0u);
    for (int i = 0; i < 6; ++i) EXPECT_GT(img->find(0, 30.0 * i, 100, 30.0 * i + 20, dark).count, 20) << i;

    numbers[2] = "changed";
    EXPECT_FALSE(drawer_->waitingFor(list)) << "one new text is not worth a wait";
    img = render(list);
    EXPECT_EQ(drawer_->madeNowCount(), 1u);
    // Asked of the workers, then changed before it came: the new text shows.
    for (auto& n : numbers) n += "!";
    EXPECT_TRUE(drawer_->waitingFor(list));
    numbers[0] = "again";
    img = render(list);
    EXPECT_GE(drawer_->madeNowCount(), 2u);
    drawer_->finishPrefetch();
    const auto before = img->find(0, 0, 100, 20, dark).count;
    img = render(list);
    EXPECT_EQ(img->find(0, 0, 100, 20, dark).count, before) << "a late result does not replace the newer text";
}

// Pictures authored twice alike (one file at one size in two clips, one
// glyph at two square sizes) are one texture.
TEST_P(DrawerTest, PicturesThatLookAlikeShareOneTexture) {
    PictureSpec a = shape(85, ShapeKind::Ellipse, 40, 40, {0x20, 0x90, 0x50, 255});
    PictureSpec b = a;
    b.id = 86;
    PictureSpec other = a;
    other.id = 87;
    other.w = 41;
    PictureSpec slot, panel;
    slot.id = 88;
    slot.kind = panel.kind = PictureKind::Emoji;
    slot.emoji = panel.emoji = "\xF0\x9F\x8D\x8E";
    slot.w = slot.h = 44;
    panel = slot;
    panel.id = 89;
    panel.w = panel.h = 96;
    render({pictureAt(a, 0, 0), pictureAt(b, 50, 0), pictureAt(slot, 0, 100), pictureAt(panel, 100, 100)});
    EXPECT_EQ(drawer_->rasterCount(), 2u);
    render({pictureAt(other, 0, 0)});
    EXPECT_EQ(drawer_->rasterCount(), 3u) << "another size is another look";
}

TEST_P(DrawerTest, HeldAlphaAndOpaquePicturesLookAsTheyDidOnTheFirstFrame) {
    // An opaque backdrop (copied without blending), a turned opaque tile
    // (its corners must stay see-through) and a locked button held at 0.4
    // (baked into a faded copy after a few frames).
    PictureSpec backdrop;
    backdrop.id = 95;
    backdrop.kind = PictureKind::Svg;
    backdrop.svg = writeFile("backdrop.svg", "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 32 20'>"
                                             "<rect width='32' height='20' fill='#3060c0'/></svg>");
    backdrop.w = 320;
    backdrop.h = 200;
    PictureSpec button = shape(96, ShapeKind::RoundRect, 48, 48, {0xf0, 0xa0, 0x40, 255}, {0x5a, 0x3b, 0x2e, 255}, 3);
    button.radius = 10;
    const PictureSpec tile = shape(97, ShapeKind::Rect, 40, 40, {0x20, 0xa0, 0x40, 255}, {0x10, 0x50, 0x20, 255}, 2);
    DrawList list = {pictureAt(backdrop, 0, 0)};
    for (int i = 0; i < 5; ++i) list.push_back(pictureAt(button, 20 + i * 56, 60, 0.4));
    DrawCmd turned = pictureAt(tile, 160, 250);
    turned.transform = Affine::make(160, 250, 1, 1, 45);
    list.push_back(turned);

    const auto first = render(list);
    std::unique_ptr<Pixels> later;
    for (int i = 0; i < 12; ++i) later = render(list);
    for (auto [x, y] : {std::pair{44.0, 84.0}, {22.0, 62.0}, {100.0, 84.0}, {5.0, 5.0}, {300.0, 190.0}, {160.0, 280.0}}) {
        EXPECT_LE(colourDistance(first->at(x, y), later->at(x, y)), 6) << x << "," << y;
    }
    const Color faded = later->at(44, 84);
    EXPECT_NEAR(faded.r, 0xf0 * 0.4 + 0x30 * 0.6, 4) << "the button shows at 0.4 over the backdrop";
    EXPECT_NEAR(faded.b, 0x40 * 0.4 + 0xc0 * 0.6, 4);
    EXPECT_EQ(later->at(150, 255), kBg) << "a turned opaque tile leaves its corners see-through";
}

TEST_P(DrawerTest, PastTheBudgetPicturesUnseenLongestGoFirst) {
    // Discs of 100x100 units: 200x200 pixels, 160 000 bytes each at 2x.
    std::vector<PictureSpec> discs;
    // Each a shade apart: alike, they would share one texture.
    for (int i = 0; i < 4; ++i)
        discs.push_back(shape(100 + i, ShapeKind::Ellipse, 100, 100, {0x20, 0x90, static_cast<std::uint8_t>(0x50 + i), 255}));
    drawer_->setTextureBudget(3 * 160000);
    render({pictureAt(discs[0], 0, 0)});
    render({pictureAt(discs[1], 0, 0)});
    render({pictureAt(discs[2], 0, 0)});
    EXPECT_EQ(drawer_->textureBytes(), 3u * 160000);
    // All four on one screen: over the budget, yet nothing on screen goes.
    const DrawList all = {pictureAt(discs[0], 0, 0), pictureAt(discs[1], 100, 0), pictureAt(discs[2], 200, 0),
                          pictureAt(discs[3], 0, 100)};
    auto img = render(all);
    EXPECT_EQ(drawer_->rasterCount(), 4u);
    EXPECT_EQ(drawer_->textureBytes(), 4u * 160000);
    EXPECT_EQ(img->at(50, 150), (Color{0x20, 0x90, 0x53, 255}));
    // Back to one disc: the others are let go, the oldest first.
    render({pictureAt(discs[3], 0, 0)});
    EXPECT_EQ(drawer_->textureBytes(), 3u * 160000);
    render({pictureAt(discs[1], 0, 0), pictureAt(discs[2], 0, 0), pictureAt(discs[3], 0, 0)});
    EXPECT_EQ(drawer_->rasterCount(), 4u) << "the three kept were the three seen last";
    img = render({pictureAt(discs[0], 0, 0)});
    EXPECT_EQ(drawer_->rasterCount(), 5u) << "a picture let go is made again when it comes back";
    EXPECT_EQ(img->at(50, 50), (Color{0x20, 0x90, 0x50, 255}));
    EXPECT_EQ(drawer_->textureBytes(), 3u * 160000);
}

TEST_P(DrawerTest, PlainRectsAreFilledWithoutATextureTheSizeOfTheirArea) {
    // A full-screen sky and an overlay's dim are filled straight; a turned
    // pane is a tiny texture stretched, at any density.
    const Color sky{0x9c, 0xd4, 0xf0, 255};
    const PictureSpec big = shape(90, ShapeKind::Rect, 640, 416, sky);
    const PictureSpec glass = shape(91, ShapeKind::Rect, 100, 100, {0xff, 0xff, 0xff, 128});
    const PictureSpec dim = shape(92, ShapeKind::Rect, 320, 40, {0x3b, 0x2a, 0x20, 0x99});
    DrawCmd turned = pictureAt(glass, 160, 300);
    turned.transform = Affine::make(160, 300, 1, 1, 45);
    auto img = render({pictureAt(big, -320, 0), turned, pictureAt(dim, 0, 20, 0.5)});
    EXPECT_EQ(img->at(0.5, 0.5), sky);
    EXPECT_EQ(img->at(319.5, 415.5), sky);
    EXPECT_EQ(img->at(20, 420), kBg) << "ends at its own edge";
    // The glass turned about its top-left corner: a diamond around (160, 371).
    EXPECT_NEAR(img->at(160, 370).r, (0xff + sky.r) / 2, 3) << "half-transparent fill";
    EXPECT_NEAR(img->at(100, 371).r, (0xff + sky.r) / 2, 3) << "turned: left of its corner";
    EXPECT_EQ(img->at(250, 390), sky) << "turned: not where the unturned square would be";
    const double a = 0x99 / 255.0 * 0.5;  // its own alpha and the clip's
    EXPECT_NEAR(img->at(200, 40).r, 0x3b * a + sky.r * (1 - a), 2) << "the dim over the sky";
    EXPECT_NEAR(img->at(200, 40).b, 0x20 * a + sky.b * (1 - a), 2);
    EXPECT_EQ(img->at(200, 61), sky) << "the dim ends at its own edge";
    EXPECT_EQ(drawer_->rasterCount(), 1u) << "only the turned pane is made";
    EXPECT_EQ(drawer_->textureBytes(), 4u * 4 * 4) << "and held once, as pixels or as a texture";
    drawer_->setRasterScale(3);
    render({pictureAt(big, 0, 0), turned});
    EXPECT_EQ(drawer_->rasterCount(), 1u) << "nor made again for a new density";
}

INSTANTIATE_TEST_SUITE_P(Ways, DrawerTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Straight" : "ThroughSdl"; });

}  // namespace
}  // namespace hc::platform::desktop
