#include "platform/sim_ad_service.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/units.h"

namespace hc::platform {

using nlohmann::json;

namespace {
const char* typeName(BannerType t) { return t == BannerType::MediumRectangle ? "IAB_MRECT" : "SMART_BANNER"; }
const char* hName(HAlign h) { return h == HAlign::Left ? "left" : h == HAlign::Right ? "right" : "center"; }
const char* vName(VAlign v) { return v == VAlign::Top ? "top" : v == VAlign::Bottom ? "bottom" : "center"; }

engine::PictureSpec box(double w, double h) {
    engine::PictureSpec s;
    s.kind = engine::PictureKind::Shape;
    s.shape = engine::ShapeKind::RoundRect;
    s.radius = 6;
    s.fill = {0xe8, 0xe4, 0xf4, 235};
    s.stroke = {0x5a, 0x3b, 0x2e, 255};
    s.strokeWidth = 2;
    s.w = w;
    s.h = h;
    return s;
}
}  // namespace

SimAdService::SimAdService(EventLog* log, engine::TimelineLibrary& pictures)
    : log_(log), mrect_(pictures.makePicture(box(300, 250))), smart_(pictures.makePicture(box(engine::kDisplayWidth, 50))) {
    label_.size = 14;
    label_.align = engine::TextAlign::Center;
    label_.bold = true;
}

void SimAdService::record(const std::string& j) {
    if (log_) log_->add(j);
}

void SimAdService::fail(const std::string& j, const std::string& why) {
    auto call = json::parse(j);
    call["error"] = why;
    record(call.dump());
    throw std::runtime_error(why);
}

void SimAdService::init(const std::string& adUnitId) {
    const std::string call = json{{"ad", "init"}, {"id", adUnitId}}.dump();
    if (adUnitId.empty()) fail(call, "no ad unit id");
    record(call);
    initialised_ = true;
    unit_ = adUnitId;
}

std::vector<std::string> SimAdService::testDeviceIds() {
    record(json{{"ad", "testDeviceIds"}}.dump());
    return {kDeviceId};
}

void SimAdService::enableTestDevices(const std::vector<std::string>& ids) {
    record(json{{"ad", "enableTestDevices"}, {"ids", ids}}.dump());
    testDevices_ = ids;
}

void SimAdService::showBanner(BannerType type, HAlign h, VAlign v) {
    const std::string call = json{{"ad", "showBanner"}, {"type", typeName(type)}, {"h", hName(h)}, {"v", vName(v)}}.dump();
    if (!initialised_) fail(call, "not initialised");
    record(call);
    shown_ = true;
    visible_ = true;
    type_ = type;
    h_ = h;
    v_ = v;
    // A real network answers later; the stand-in answers at once, and only
    // units of the AdMob form ever fill.
    if (unit_.rfind("ca-app-pub-", 0) == 0) {
        if (received_) received_();
    } else if (failed_) {
        failed_();
    }
}

void SimAdService::setVisible(bool visible) {
    const std::string call = json{{"ad", "setVisible"}, {"visible", visible}}.dump();
    if (!shown_) fail(call, "no banner");
    record(call);
    visible_ = visible;
}

void SimAdService::appendDraw(engine::DrawList& list) const {
    if (!bannerVisible()) return;
    const engine::PictureSpec* pic = type_ == BannerType::MediumRectangle ? mrect_ : smart_;
    const double x = h_ == HAlign::Left ? 0 : h_ == HAlign::Right ? engine::kDisplayWidth - pic->w : (engine::kDisplayWidth - pic->w) / 2;
    const double y = v_ == VAlign::Top ? 0 : v_ == VAlign::Bottom ? engine::kDisplayHeight - pic->h : (engine::kDisplayHeight - pic->h) / 2;
    engine::DrawCmd bg;
    bg.kind = engine::DrawKind::Picture;
    bg.picture = pic;
    bg.transform = engine::Affine{1, 0, 0, 1, x, y};
    list.push_back(bg);
    engine::DrawCmd text;
    text.kind = engine::DrawKind::Text;
    text.text = type_ == BannerType::MediumRectangle ? &mrectLabel_ : &smartLabel_;
    text.style = &label_;
    text.w = pic->w;
    text.h = 20;
    text.transform = engine::Affine{1, 0, 0, 1, x, y + pic->h / 2 - 10};
    list.push_back(text);
}

}  // namespace hc::platform
