// Ad configuration fetch, the one-time set-up of the ad service and the
// banner's visibility.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "context/game_context.h"
#include "engine/display.h"

namespace hc::services {

// The ad wrapper: a display object that draws nothing and speaks to the ad
// service. Every call is guarded; a failure ends the call silently.
class Admobane : public engine::Container {
public:
    explicit Admobane(platform::AdService& ads) : ads_(ads) {}
    std::string className() const override { return "Admobane"; }
    void admob_load(const std::string& adUnitId, const std::string& testSwitch);
    void show_Iab_Mrect();
    void showSmartBanner();
    void set_Visible(bool visible);
    bool Success_ad = false;
    bool Faild_ad = false;
    void describe(engine::FieldSink& out) const override;

private:
    platform::AdService& ads_;
};

class AdControl {
public:
    // `topLevel` gives the display's top level, where the wrapper is added.
    AdControl(context::GameContext& ctx, std::function<engine::Container*()> topLevel)
        : ctx_(ctx), top_(std::move(topLevel)) {}
    // A fetch still out when the game ends must not call back into it.
    ~AdControl();
    AdControl(const AdControl&) = delete;
    AdControl& operator=(const AdControl&) = delete;

    // The fetcher of the configuration file, replaced after each completion.
    struct Loader {
        int request = 0;
        bool listenComplete = false;
        bool listenError = false;
    };

    void createLoader();
    void loaderon();
    void completeHandler(const std::map<std::string, std::string>& vars);
    void l_Error();
    void loaderon2();
    bool checkNetworkEnabled();
    void admob_load();
    void os_select();
    void true_Iab_Mrect();
    void showSmartBanner();
    void ad_banner_true();
    void ad_banner_false();
    void loader_check();

    std::string langs;  // the device language, taken at boot
    bool admob_check = false;
    bool isCheck = false;
    std::optional<std::string> admobid, admobid_inter, admob_test, ad1name, hint_url;
    Admobane* admob_ane = nullptr;
    void describe(engine::FieldSink& out) const;

    // The address of this platform's configuration file, empty elsewhere.
    std::string configUrl() const;

private:
    context::GameContext& ctx_;
    std::function<engine::Container*()> top_;
    std::shared_ptr<Loader> loader_;
    std::shared_ptr<Admobane> wrapper_;
    void fetched(const std::shared_ptr<Loader>& loader, const platform::HttpResult& r);
};

}  // namespace hc::services
