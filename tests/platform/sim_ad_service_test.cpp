/*
 * Checks the simulated ad service through what it draws, logs and reports. A caller runs init()
 * with an ad unit id, then showBanner(), and may then hide or show the banner; calls out of that
 * order throw. appendDraw() adds a placeholder box and a label to a draw list while a banner is
 * visible.
 */
#include "platform/sim_ad_service.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/game_fixture.h"

using hc::platform::BannerType;
using hc::platform::HAlign;
using hc::platform::SimAdService;
using hc::platform::VAlign;

namespace {

// x and y are the expected top left corner, w and h_ the size of the box. h_ has its underscore
// because h is already the horizontal alignment.
struct Placement {
    std::string name;
    BannerType type;
    HAlign h;
    VAlign v;
    double x, y, w, h_;
};
void PrintTo(const Placement& c, std::ostream* os) { *os << c.name; }

class SimBanner : public testing::TestWithParam<Placement> {};

// The placeholder lies where the alignment puts it on the 320 x 480 display.
TEST_P(SimBanner, DrawsThePlaceholderAtItsAlignmentWhileVisible) {
    const Placement& c = GetParam();
    hc::platform::EventLog log;
    SimAdService ads(&log, hc::test::shippedAssets().library);
    ads.init("ca-app-pub-1");
    ads.showBanner(c.type, c.h, c.v);
    hc::engine::DrawList list;
    ads.appendDraw(list);
    // The box comes first and the label second, so the text is drawn over it.
    ASSERT_EQ(list.size(), 2u);
    const auto& box = list[0];
    ASSERT_EQ(box.kind, hc::engine::DrawKind::Picture);
    EXPECT_EQ(box.picture->w, c.w);
    EXPECT_EQ(box.picture->h, c.h_);
    EXPECT_EQ(box.transform.tx, c.x);
    EXPECT_EQ(box.transform.ty, c.y);
    ASSERT_EQ(list[1].kind, hc::engine::DrawKind::Text);
    EXPECT_NE(list[1].text->find("AD"), std::string::npos);

    ads.setVisible(false);
    // appendDraw() adds to the list and doesn't empty it, so the earlier two items must go first.
    list.clear();
    ads.appendDraw(list);
    EXPECT_TRUE(list.empty());
    ads.setVisible(true);
    ads.appendDraw(list);
    EXPECT_EQ(list.size(), 2u);
}

// The corners follow from the display size: a centred 300 x 250 box starts at (320 - 300) / 2 = 10
// and (480 - 250) / 2 = 115, and a banner 50 high at the bottom starts at 480 - 50 = 430.
INSTANTIATE_TEST_SUITE_P(
    Types, SimBanner,
    testing::Values(Placement{"MediumRectangleCentred", BannerType::MediumRectangle, HAlign::Center, VAlign::Center,
                              10, 115, 300, 250},
                    Placement{"SmartBannerAtTheBottom", BannerType::SmartBanner, HAlign::Center, VAlign::Bottom, 0,
                              430, 320, 50}),
    [](const auto& info) { return info.param.name; });

// It fails where a real extension would, and draws nothing then.
TEST(SimAdService, RefusesCallsOutOfOrder) {
    hc::platform::EventLog log;
    SimAdService ads(&log, hc::test::shippedAssets().library);
    EXPECT_THROW(ads.setVisible(true), std::runtime_error);
    EXPECT_THROW(ads.showBanner(BannerType::SmartBanner, HAlign::Center, VAlign::Bottom), std::runtime_error);
    EXPECT_THROW(ads.init(""), std::runtime_error);
    // The failed init() doesn't count, so showing a banner is still out of order.
    EXPECT_THROW(ads.showBanner(BannerType::SmartBanner, HAlign::Center, VAlign::Bottom), std::runtime_error);
    hc::engine::DrawList list;
    ads.appendDraw(list);
    EXPECT_TRUE(list.empty());
    const auto calls = log.take();
    // Each refused call is logged before it throws, so all four are there, and index 2 is the
    // init().
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[2], R"({"ad":"init","error":"no ad unit id","id":""})");

    // Only units of the AdMob form fill.
    int received = 0, failed = 0;
    ads.onAdReceived([&] { ++received; });
    ads.onAdFailed([&] { ++failed; });
    ads.init("not-a-unit");
    ads.showBanner(BannerType::SmartBanner, HAlign::Center, VAlign::Bottom);
    // Nothing runs between showBanner() and this check, so the callback must have been called from
    // inside it.
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(received, 0);
    ads.appendDraw(list);
    EXPECT_EQ(list.size(), 2u) << "the placeholder stands in for the unfilled banner too";
}

}  // namespace
