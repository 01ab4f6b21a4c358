#include "services/ad_control.h"

#include <exception>

#include "platform/urlencoded.h"

namespace hc::services {

namespace {
constexpr const char* kAndroidPath = "/pelk/games/ruverir/iphonesite/r509/and/adselect.txt";
constexpr const char* kIosPath = "/pelk/games/ruverir/iphonesite/r509/ios/adselect.txt";

template <class F> void guarded(F&& f) {
    try {
        f();
    } catch (...) {
        // The ad service never troubles the player.
    }
}

void opt(engine::FieldSink& out, const char* name, const std::optional<std::string>& v) {
    if (v) out.field(name, *v);
    else out.fieldNull(name);
}
}  // namespace

// --- Admobane --------------------------------------------------------------

void Admobane::admob_load(const std::string& adUnitId, const std::string& testSwitch) {
    guarded([&] {
        ads_.init(adUnitId);
        if (testSwitch == "true") ads_.enableTestDevices(ads_.testDeviceIds());
        ads_.onAdReceived([this] { Success_ad = true; });
        ads_.onAdFailed([this] { Faild_ad = true; });
    });
}

void Admobane::show_Iab_Mrect() {
    guarded([&] { ads_.showBanner(platform::BannerType::MediumRectangle, platform::HAlign::Center, platform::VAlign::Center); });
}

void Admobane::showSmartBanner() {
    guarded([&] { ads_.showBanner(platform::BannerType::SmartBanner, platform::HAlign::Center, platform::VAlign::Bottom); });
}

void Admobane::set_Visible(bool visible) {
    guarded([&] { ads_.setVisible(visible); });
}

void Admobane::describe(engine::FieldSink& out) const {
    out.field("Success_ad", Success_ad);
    out.field("Faild_ad", Faild_ad);
}

// --- AdControl -------------------------------------------------------------

std::string AdControl::configUrl() const {
    switch (context::osKind(ctx_.device.manufacturer())) {
    case context::OsKind::Android: return ctx_.settings.ad_config_host + kAndroidPath;
    case context::OsKind::IOS: return ctx_.settings.ad_config_host + kIosPath;
    case context::OsKind::Other: break;
    }
    return {};
}

AdControl::~AdControl() {
    if (loader_ && loader_->request) ctx_.http.cancel(loader_->request);
}

void AdControl::createLoader() { loader_ = std::make_shared<Loader>(); }

void AdControl::loaderon() {
    if (!loader_) createLoader();
    const std::string url = configUrl();
    if (!url.empty()) {
        // A new load on the same fetcher drops the one under way.
        if (loader_->request) ctx_.http.cancel(loader_->request);
        auto loader = loader_;
        loader_->request = ctx_.http.get(url, [this, loader](const platform::HttpResult& r) { fetched(loader, r); });
    }
    loader_->listenComplete = true;
    loader_->listenError = true;
}

void AdControl::fetched(const std::shared_ptr<Loader>& loader, const platform::HttpResult& r) {
    loader->request = 0;
    std::optional<std::map<std::string, std::string>> vars;
    if (r.ok) vars = platform::decodeUrlEncoded(r.body);
    if (vars) {
        if (loader->listenComplete) completeHandler(*vars);
    } else if (loader->listenError) {
        l_Error();
    }
}

void AdControl::l_Error() {
    if (loader_) loader_->listenError = false;
}

void AdControl::completeHandler(const std::map<std::string, std::string>& vars) {
    auto get = [&](const char* key) -> std::optional<std::string> {
        auto it = vars.find(key);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
    if (langs == "ja") {
        ad1name = get("ad1name_jp");
        hint_url = get("hint_url_jp");
    } else {
        ad1name = get("ad1name_en");
        hint_url = get("hint_url_en");
    }
    admobid = get("admob_id");
    admobid_inter = get("admobid_inter");
    admob_test = get("admob_test");
    loaderon2();
    createLoader();
}

bool AdControl::checkNetworkEnabled() {
    isCheck = true;
    return isCheck;
}

void AdControl::loaderon2() {
    if (!checkNetworkEnabled() || admob_check) return;
    admob_check = true;
    wrapper_ = std::make_shared<Admobane>(ctx_.ads);
    admob_ane = wrapper_.get();
    if (auto* top = top_()) top->addChild(wrapper_);
    admob_load();
    os_select();
}

void AdControl::admob_load() {
    if (admob_ane) admob_ane->admob_load(admobid.value_or(""), admob_test.value_or(""));
}

void AdControl::os_select() {
    switch (context::osKind(ctx_.device.manufacturer())) {
    case context::OsKind::Android:
        true_Iab_Mrect();
        ad_banner_false();
        break;
    case context::OsKind::IOS: showSmartBanner(); break;
    case context::OsKind::Other: break;
    }
}

void AdControl::true_Iab_Mrect() {
    if (admob_ane) admob_ane->show_Iab_Mrect();
}

void AdControl::showSmartBanner() {
    if (admob_ane) admob_ane->showSmartBanner();
}

void AdControl::ad_banner_true() {
    if (admob_check && admob_ane) admob_ane->set_Visible(true);
}

void AdControl::ad_banner_false() {
    if (admob_check && admob_ane) admob_ane->set_Visible(false);
}

void AdControl::loader_check() {
    if (!admob_check) loaderon();
}

void AdControl::describe(engine::FieldSink& out) const {
    out.field("admob_check", admob_check);
    out.field("isCheck", isCheck);
    opt(out, "admobid", admobid);
    opt(out, "admobid_inter", admobid_inter);
    opt(out, "admob_test", admob_test);
    opt(out, "ad1name", ad1name);
    opt(out, "hint_url", hint_url);
    out.fieldObject("admob_ane", admob_ane);
}

}  // namespace hc::services
