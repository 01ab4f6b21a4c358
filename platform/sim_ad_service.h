// There is no ad network on a desktop: this stands in for it. It records
// every call and, while a banner is shown and visible, draws a labelled
// placeholder of the asked type above the game.
//
// It fails where a real network's extension would, so that the game's guards
// are exercised: init without an ad unit id, a banner before a successful
// init and visibility before any banner all throw std::runtime_error (and are
// recorded with an "error").
#pragma once

#include <string>

#include "engine/draw.h"
#include "engine/timeline.h"
#include "platform/platform.h"

namespace hc::platform {

class SimAdService : public AdService {
public:
    SimAdService(EventLog* log, engine::TimelineLibrary& pictures);
    void init(const std::string& adUnitId) override;
    std::vector<std::string> testDeviceIds() override;
    void enableTestDevices(const std::vector<std::string>& ids) override;
    void onAdReceived(std::function<void()> handler) override { received_ = std::move(handler); }
    void onAdFailed(std::function<void()> handler) override { failed_ = std::move(handler); }
    void showBanner(BannerType type, HAlign h, VAlign v) override;
    void setVisible(bool visible) override;

    // Lays the placeholder over the display (320 x 480) while a banner is visible.
    void appendDraw(engine::DrawList& list) const;
    bool bannerShown() const { return shown_; }
    bool bannerVisible() const { return shown_ && visible_; }
    bool testMode() const { return !testDevices_.empty(); }

    // What the stand-in tells the device's test ids to be.
    static constexpr const char* kDeviceId = "SIMULATED-DEVICE";

private:
    EventLog* log_;
    bool initialised_ = false;
    std::string unit_;
    std::vector<std::string> testDevices_;
    bool shown_ = false;
    bool visible_ = true;
    BannerType type_ = BannerType::SmartBanner;
    HAlign h_ = HAlign::Center;
    VAlign v_ = VAlign::Bottom;
    std::function<void()> received_, failed_;
    const engine::PictureSpec* mrect_;
    const engine::PictureSpec* smart_;
    std::string mrectLabel_ = "AD  medium rectangle 300x250";
    std::string smartLabel_ = "AD  smart banner";
    engine::TextStyle label_;
    void record(const std::string& json);
    [[noreturn]] void fail(const std::string& call, const std::string& why);
};

}  // namespace hc::platform
