// Slots, the selection marker and the info panel's zoom.
#include <gtest/gtest.h>

#include "tests/support/game_fixture.h"

namespace hc::test {
namespace {

TEST(ItemBar, SlotsFillInOrderAndReuseTheFirstEmptyOne) {
    GameFixture f;
    f.toStage(1);
    auto& g = f.g();
    for (int id : {5, 6, 7}) g.itemh_arr[static_cast<std::size_t>(*g.item_search())] = g.record(id);
    EXPECT_EQ(g.itemh_arr[2]->id, 7);
    g.itemh_arr[1] = nullptr;
    EXPECT_EQ(g.item_search(), 1);
    for (int i = 0; i < 5; ++i) g.itemh_arr[static_cast<std::size_t>(i)] = g.record(i + 1);
    EXPECT_EQ(g.item_search(), std::nullopt);
    f.tick();
    EXPECT_TRUE(f.at("r509/item_mc4")->visible);
    EXPECT_EQ(f.clipAt("r509/item_mc4").currentFrame(), 5);
    g.itemh_arr[3] = nullptr;
    f.tick();
    EXPECT_FALSE(f.at("r509/item_mc3")->visible);
}

TEST(ItemBar, SelectionRulesAndTheMarker) {
    GameFixture f;
    f.toStage(1);
    auto& g = f.g();
    EXPECT_EQ(f.at("r509/icon_select")->x, 1999);  // parked until the first tick
    for (int i = 0; i < 4; ++i) g.itemh_arr[static_cast<std::size_t>(i)] = g.record(10 + i);
    f.tick();
    EXPECT_EQ(f.at("r509/icon_select")->x, 1700);
    f.tap("r509/item_mc0");
    f.tap("r509/item_mc3");  // moves the selection, no panel
    EXPECT_EQ(g.item_s, 3);
    EXPECT_FALSE(f.at("r509/iteminfo")->visible);
    f.tick();
    EXPECT_EQ(f.at("r509/icon_select")->x, f.at("r509/item_mc3")->x);
    // The marker lets presses through to the slot beneath it.
    EXPECT_EQ(f.tap("r509/icon_select"), "r509/item_mc3");
    // Selected slot emptied by code: the marker stays where it was.
    g.itemh_arr[3] = nullptr;
    f.tick();
    EXPECT_EQ(f.at("r509/icon_select")->x, f.at("r509/item_mc3")->x);
    EXPECT_EQ(f.tap("r509/item_mc3"), "r509/itemframe");  // an empty slot is hidden and takes nothing
}

TEST(ItemBar, SecondPressOpensThePanelWithTheItemsTextAndASixStepZoom) {
    GameFixture f;
    f.toStage(1);
    auto& g = f.g();
    g.itemh_arr[2] = g.record(13);
    f.tick();
    f.tap("r509/item_mc2");
    f.takeEvents();
    f.tap("r509/item_mc2");
    EXPECT_EQ(f.takeEvents(), std::vector<std::string>{R"({"sound":"SeClick","volume":1.0})"});
    auto& info = f.clipAt("r509/iteminfo");
    EXPECT_TRUE(info.visible);
    EXPECT_EQ(info.currentFrame(), 13);
    EXPECT_EQ(info.childAs<engine::TextField>("it_info_txt").text, g.record(13)->info_jp);
    EXPECT_EQ(g.item_s, 2);
    const double scales[] = {1.0 / 6, 1.0 / 5, 1.0 / 4, 1.0 / 3, 1.0 / 2, 1.0};
    for (int i = 0; i < 6; ++i) {
        f.tick();
        EXPECT_DOUBLE_EQ(info.scaleX, scales[i]) << "step " << i + 1;
        const engine::Rect b = info.worldBounds();
        EXPECT_NEAR(b.x + b.w / 2, 160, 0.01);
        EXPECT_NEAR(b.y + b.h / 2, 240 - 60, 0.01);
    }
    EXPECT_FALSE(g.panel.anime_flg);
    EXPECT_EQ(g.panel.scale_num, 6);
    f.tick();
    EXPECT_DOUBLE_EQ(info.scaleX, 1.0);
    // Opening it again for the same item runs the refresh and the zoom again.
    info.childAs<engine::TextField>("it_info_txt").text = "stale";
    f.tap("r509/item_mc2");
    EXPECT_EQ(info.childAs<engine::TextField>("it_info_txt").text, g.record(13)->info_jp);
    f.tick();
    EXPECT_DOUBLE_EQ(info.scaleX, 1.0 / 6);
    // A press anywhere on the panel closes it with a click.
    f.tick(5);
    f.takeEvents();
    f.tap("r509/iteminfo");
    EXPECT_FALSE(info.visible);
    EXPECT_EQ(f.takeEvents().size(), 1u);
}

// Item 1 lives on the panel's own first frame, which a fresh panel already shows.
TEST(ItemBar, FirstItemsTextShowsOnAFreshPanel) {
    GameFixture f;
    f.toStage(1);
    auto& g = f.g();
    g.itemh_arr[0] = g.record(1);
    g.itemh_arr[1] = g.record(2);
    f.tick();
    auto& text = f.clipAt("r509/iteminfo").childAs<engine::TextField>("it_info_txt");
    for (const char* slot : {"r509/item_mc0", "r509/item_mc1", "r509/item_mc0"}) {
        f.tap(slot);
        f.tap(slot);
        const auto& rec = *g.itemh_arr[static_cast<std::size_t>(g.item_s)];
        EXPECT_EQ(f.clipAt("r509/iteminfo").currentFrame(), rec.id);
        EXPECT_EQ(text.text, rec.info_jp) << "item " << rec.id;
    }
}

}  // namespace
}  // namespace hc::test
