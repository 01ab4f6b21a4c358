#include "shell/hints.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/runtime.h"
#include "shell/r509.h"

namespace hc::shell {

namespace {

// The button sits in the top strip between the stage label and the banner
// toggle, where no stage has anything to press on either page.
constexpr double kButtonX = 152, kButtonY = 0;
constexpr double kTipX = kButtonX + 22 - 84, kTipY = kButtonY + 42;
constexpr int kPulseFrames = 30;  // one soft breath a second
constexpr int kFadeFrames = 10;

bool shownChain(const engine::DisplayObject& o) {
    for (const engine::DisplayObject* p = &o; p; p = p->parent())
        if (!p->visible) return false;
    return o.onStage();
}

bool within(const engine::DisplayObject* o, const engine::DisplayObject& ancestor) {
    for (; o; o = o->parent())
        if (o == &ancestor) return true;
    return false;
}

// Whether a press on `receiver` reaches a handler, its own or an ancestor's.
bool heard(const engine::DisplayObject* receiver) {
    for (const engine::DisplayObject* o = receiver; o; o = o->parent())
        if (o->hasHandlers()) return true;
    return false;
}

}  // namespace

std::shared_ptr<engine::DisplayObject> Hints::add(const char* cls, const char* name, int index) {
    std::shared_ptr<engine::Clip> clip = owner_.runtime()->create(cls);
    clip->name = name;
    clip->visible = false;
    owner_.addChildAt(clip, index);
    clip->stop();
    return clip;
}

void Hints::stageEntered() {
    if (!enabled()) return;
    if (!button_.lock()) {
        // Over the stage, the bar and the arrows, under the info panel and
        // the result overlays, which cover the play when they show.
        int at = owner_.childIndex(owner_.child("iteminfo"));
        auto button = add(kHintButtonClass, "hint_bt", at++);
        button->x = kButtonX;
        button->y = kButtonY;
        button->onPress("hint_bt_down", [this](engine::DisplayObject&) { hint_bt_down(); });
        button_ = button;
        auto glow = add(kHintGlowClass, "hint_glow", at++);
        glow->mouseEnabled = false;
        glow_ = glow;
        auto tip = add(kHintTipClass, "hint_tip", at++);
        tip->x = kTipX;
        tip->y = kTipY;
        tip->mouseEnabled = false;
        static_cast<engine::Container&>(*tip).mouseChildren = false;
        tip_ = tip;
    }
    end();
    entered_ = true;
    // Pressable from the stage's first frame, as the arrows are.
    if (auto button = button_.lock()) button->visible = playOn();
}

void Hints::playLeft() {
    end();
    for (auto* w : {&button_, &glow_, &tip_})
        if (auto o = w->lock(); o && o->parent() == &owner_) owner_.removeChild(*o);
    button_.reset();
    glow_.reset();
    tip_.reset();
}

bool Hints::playOn() const {
    const int f = owner_.currentFrame();
    return f >= stageFrameOf(1) && f <= stageFrameOf(kStageCount) && owner_.moveb_tf &&
           owner_.resultOverlays().empty();
}

void Hints::end() {
    framesLeft_ = 0;
    target_.reset();
    stage_.reset();
}

void Hints::show(const HintAnswer& answer) {
    shown_ = answer.kind;
    target_.reset();
    stage_.reset();
    if (answer.kind != HintAnswer::Kind::Press) return;
    if (answer.target) {
        target_ = answer.target->weak_from_this();
    } else if (auto* stage = owner_.find("st001mc")) {
        stage_ = stage->weak_from_this();
        stageArea_ = answer.stageArea;
    }
}

void Hints::hint_bt_down() {
    sound_.seclick_se();
    end();
    if (playOn() && source_) {
        show(source_(owner_));
        framesLeft_ = kHintFrames;
        frame_ = 0;
        if (shown_ == HintAnswer::Kind::Press && glowArea().empty()) end();
    }
    // Drawn in this very frame, before the next tick.
    draw();
}

void Hints::pointerDown(const engine::DisplayObject* receiver) {
    // A press on the scenery, which nothing hears, changes nothing: the hint still holds.
    if (!showing() || !heard(receiver)) return;
    if (auto* arrow = glowArrow(); arrow && within(receiver, *arrow)) return;
    end();
    draw();
}

engine::Rect Hints::pressArea() const {
    if (auto t = target_.lock()) return shownChain(*t) ? t->worldBounds() : engine::Rect{};
    auto stage = stage_.lock();
    if (!stage || !stage->onStage()) return {};
    const engine::Affine m = stage->worldTransform();
    double x0, y0, x1, y1;
    m.apply(stageArea_.x, stageArea_.y, x0, y0);
    m.apply(stageArea_.x + stageArea_.w, stageArea_.y + stageArea_.h, x1, y1);
    return {std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
}

engine::DisplayObject* Hints::arrowTowards(const engine::Rect& area) const {
    const double cx = area.x + area.w / 2;
    const char* arrow = cx >= kPageWidth ? "right_m" : cx < 0 ? "left_m" : nullptr;
    if (!arrow) return nullptr;
    auto* a = owner_.find(arrow);
    // Mid-turn the arrows are already switched: the glow rides in with the page.
    return a && a->visible ? a : nullptr;
}

engine::DisplayObject* Hints::glowArrow() const {
    if (!showing() || shown_ != HintAnswer::Kind::Press || !target_.expired()) return nullptr;
    const engine::Rect area = pressArea();
    return area.empty() ? nullptr : arrowTowards(area);
}

engine::Rect Hints::glowArea() const {
    if (!showing() || shown_ != HintAnswer::Kind::Press) return {};
    if (auto* arrow = glowArrow()) return arrow->worldBounds();
    return pressArea();
}

void Hints::hint_ef() {
    if (!enabled()) return;
    if (button_.expired()) return;
    if (!playOn()) end();
    // Time may have moved the play on (a timer, a clip): the hint is asked
    // again, though not while the page turns, when no press is asked for.
    if (showing() && owner_.mc_x == 0) show(source_(owner_));
    if (showing() && shown_ == HintAnswer::Kind::Press && glowArea().empty()) end();  // what it showed went away

    if (showing()) {
        ++frame_;
        --framesLeft_;
    }
    draw();
}

void Hints::draw() {
    auto button = button_.lock();
    if (!button) return;
    button->visible = playOn();
    const double breath = 0.5 + 0.5 * std::cos(2 * std::numbers::pi * frame_ / kPulseFrames);
    const double fade = std::min(1.0, static_cast<double>(framesLeft_) / kFadeFrames);
    if (auto* b = dynamic_cast<engine::Clip*>(button.get())) b->gotoAndStop(showing() ? 2 : 1);
    if (auto glow = glow_.lock()) {
        const engine::Rect b = glowArea();
        glow->visible = !b.empty();
        if (!b.empty()) {
            // A rim of light around it, wider for big things, never a blanket.
            const engine::Affine at = owner_.worldTransform();
            const double rim = std::clamp(std::min(b.w, b.h) * 0.3, 8.0, 22.0);
            glow->x = b.x - rim - at.tx;
            glow->y = b.y - rim - at.ty;
            glow->scaleX = (b.w + 2 * rim) / kGlowSize;
            glow->scaleY = (b.h + 2 * rim) / kGlowSize;
            glow->alpha = (0.55 + 0.45 * breath) * fade;
        }
    }
    if (auto tip = tip_.lock()) {
        const bool says = showing() && shown_ != HintAnswer::Kind::Press;
        tip->visible = says;
        if (says) {
            if (auto* t = dynamic_cast<engine::Clip*>(tip.get()))
                t->gotoAndStop(shown_ == HintAnswer::Kind::Nothing ? 1 : 2);
            tip->alpha = fade;
        }
    }
}

}  // namespace hc::shell
