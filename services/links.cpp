#include "services/links.h"

namespace hc::services {

void Links::setAddresses() {
    const auto& s = ctx_.settings;
    google_apps_url = s.google_apps_url;
    ios_apps_url = s.ios_apps_url;
    web_apps_url = s.web_apps_url;
    facebook_url = s.facebook_url;
    youtube_url = s.youtube_url;
    twitter_url = s.twitter_url;
    hp_url = s.hp_url;
}

void Links::apps_down() {
    switch (context::osKind(ctx_.device.manufacturer())) {
    case context::OsKind::Android: apps_url = google_apps_url; break;
    case context::OsKind::IOS: apps_url = ios_apps_url; break;
    case context::OsKind::Other: apps_url = web_apps_url; break;
    }
    ctx_.urls.open(apps_url);
    click_();
}

void Links::openOther(const std::string& url) {
    open_url = url;
    ctx_.urls.open(open_url);
    click_();
}

void Links::facebook_down() {
    const bool ios = context::osKind(ctx_.device.manufacturer()) == context::OsKind::IOS;
    openOther(ios ? ctx_.settings.facebook_id_url : facebook_url);
}

void Links::youtube_down() { openOther(youtube_url); }
void Links::twitter_down() { openOther(twitter_url); }
void Links::hp_down() { openOther(hp_url); }

void Links::describe(engine::FieldSink& out) const {
    out.field("google_apps_url", google_apps_url);
    out.field("ios_apps_url", ios_apps_url);
    out.field("web_apps_url", web_apps_url);
    out.field("facebook_url", facebook_url);
    out.field("youtube_url", youtube_url);
    out.field("twitter_url", twitter_url);
    out.field("hp_url", hp_url);
    out.field("apps_url", apps_url);
    out.field("open_url", open_url);
}

}  // namespace hc::services
