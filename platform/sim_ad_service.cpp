#include "platform/sim_ad_service.h"

#include <nlohmann/json.hpp>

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
    : log_(log), mrect_(pictures.makePicture(box(300, 250))), smart_(pictures.makePicture(box(320, 50))) {
    label_.size = 16;
    label_.align = engine::TextAlign::Center;
    label_.bold = true;
}

void SimAdService::record(const std::string& j) {
    if (log_) log_->add(j);
}

void SimAdService::init(const std::string& adUnitId) {
    initialised_ = true;
    record(json{{"ad", "init"}, {"id", adUnitId}}.dump());
}

std::vector<std::string> SimAdService::testDeviceIds() {
    record(json{{"ad", "testDeviceIds"}}.dump());
    return {"SIMULATED-DEVICE"};
}

void SimAdService::enableTestDevices(const std::vector<std::string>& ids) {
    record(json{{"ad", "enableTestDevices"}, {"ids", ids}}.dump());
}

void SimAdService::showBanner(BannerType type, HAlign h, VAlign v) {
    record(json{{"ad", "showBanner"}, {"type", typeName(type)}, {"h", hName(h)}, {"v", vName(v)}}.dump());
    shown_ = true;
    type_ = type;
    h_ = h;
    v_ = v;
    // A real network would answer later; the stand-in answers at once.
    if (initialised_ && received_) received_();
    else if (!initialised_ && failed_) failed_();
}

void SimAdService::setVisible(bool visible) {
    record(json{{"ad", "setVisible"}, {"visible", visible}}.dump());
    visible_ = visible;
}

void SimAdService::appendDraw(engine::DrawList& list) const {
    if (!bannerVisible()) return;
    const engine::PictureSpec* pic = type_ == BannerType::MediumRectangle ? mrect_ : smart_;
    const double W = 320, H = 480;
    double x = h_ == HAlign::Left ? 0 : h_ == HAlign::Right ? W - pic->w : (W - pic->w) / 2;
    double y = v_ == VAlign::Top ? 0 : v_ == VAlign::Bottom ? H - pic->h : (H - pic->h) / 2;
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
    text.h = 24;
    text.transform = engine::Affine{1, 0, 0, 1, x, y + pic->h / 2 - 12};
    list.push_back(text);
}

}  // namespace hc::platform
