#include "shell/overlays.h"

#include "engine/runtime.h"
#include "shell/r509.h"

namespace hc::shell {

// --- adding ------------------------------------------------------------------

void R509::addOverlay(const std::string& cls, int index) {
    auto overlay = runtime()->create(cls);
    my_mc = overlay;
    addChildAt(std::move(overlay), index);
}

void R509::gameclear_add() {
    auto& adbt = child("adbt");
    target_mc = adbt.weak_from_this();
    sindo = childIndex(adbt);
    // One place lower than directly beneath the banner toggle.
    addOverlay("GameClear", sindo - 1);
}

void R509::gameover_add() {
    auto& adbt = child("adbt");
    target_mc = adbt.weak_from_this();
    sindo = childIndex(adbt);
    addOverlay("GameOver", sindo - 1);
}

void R509::gameover_add_top() { addOverlay("GameOver", numChildren()); }

namespace {
R509* gameClipOf(engine::DisplayObject& overlay) { return dynamic_cast<R509*>(overlay.parent()); }

void removeSelf(engine::DisplayObject& overlay) {
    if (auto* p = overlay.parent()) p->removeChild(overlay);
}
}  // namespace

// --- GameClear ---------------------------------------------------------------

void GameClear::frameScript(int frame) {
    if (frame != kOverlayReadyFrame) return;
    p_mc = gameClipOf(*this);
    stop();
    if (!p_mc) return;
    p_mc->progress.cleared(p_mc->stage_num);
    clip("top_cl").onPress("top_cl_down", [this](engine::DisplayObject&) { top_cl_down(); });
    clip("retry_cl").onPress("retry_cl_down", [this](engine::DisplayObject&) { retry_cl_down(); });
    clip("next_cl").onPress("next_cl_down", [this](engine::DisplayObject&) { next_cl_down(); });
}

void GameClear::top_cl_down() {
    p_mc->seclick_se();
    p_mc->gotoAndStop(kTitleFrame);
    removeSelf(*this);
}

void GameClear::retry_cl_down() {
    p_mc->seclick_se();
    p_mc->item_clear();
    p_mc->gotoAndStop(kSetupFrame);
    p_mc->gotoAndStop(p_mc->stage_frame[static_cast<std::size_t>(p_mc->stage_num)]);
    removeSelf(*this);
}

void GameClear::next_cl_down() {
    const int next = p_mc->stage_num + 1;
    if (next < 1 || next > kStageCount) return;  // nothing after the last stage
    p_mc->seclick_se();
    p_mc->gotoAndStop(p_mc->stage_frame[static_cast<std::size_t>(next)]);
    removeSelf(*this);
}

void GameClear::describe(engine::FieldSink& out) const { out.fieldObject("p_mc", p_mc); }

// --- GameOver ----------------------------------------------------------------

void GameOver::frameScript(int frame) {
    if (frame != kOverlayReadyFrame) return;
    stop();
    p_mc = gameClipOf(*this);
    if (!p_mc) return;
    stage_num = p_mc->stage_num;
    clip("top_cl").onPress("top_cl_down", [this](engine::DisplayObject&) { top_cl_down(); });
    clip("retry_cl").onPress("retry_cl_down", [this](engine::DisplayObject&) { retry_cl_down(); });
}

void GameOver::top_cl_down() {
    p_mc->seclick_se();
    p_mc->gotoAndStop(kTitleFrame);
    removeSelf(*this);
}

void GameOver::retry_cl_down() {
    p_mc->seclick_se();
    p_mc->item_clear();
    p_mc->gotoAndStop(kSetupFrame);
    p_mc->gotoAndStop(p_mc->stage_frame[static_cast<std::size_t>(stage_num)]);
    removeSelf(*this);
}

void GameOver::describe(engine::FieldSink& out) const {
    out.fieldObject("p_mc", p_mc);
    out.field("stage_num", stage_num);
}

}  // namespace hc::shell
