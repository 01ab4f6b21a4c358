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
    // Next leads there: its pictures are made while the overlay plays.
    stageSoon(stage_num + 1);
}

void R509::gameover_add() {
    auto& adbt = child("adbt");
    target_mc = adbt.weak_from_this();
    sindo = childIndex(adbt);
    addOverlay("GameOver", sindo - 1);
}

void R509::gameover_add_top() { addOverlay("GameOver", numChildren()); }

bool isResultOverlay(const engine::DisplayObject& obj) {
    return dynamic_cast<const GameClear*>(&obj) || dynamic_cast<const GameOver*>(&obj);
}

std::vector<engine::DisplayObject*> R509::resultOverlays() const {
    std::vector<engine::DisplayObject*> out;
    for (const auto& c : children())
        if (isResultOverlay(*c)) out.push_back(c.get());
    return out;
}

void R509::leavePlay() {
    // A play can end twice (a trap sprung while a failure is on its way): its
    // overlays go together, so none of them outlives the stage.
    for (auto* overlay : resultOverlays()) removeChild(*overlay);
}

namespace {
R509* gameClipOf(engine::DisplayObject& overlay) { return dynamic_cast<R509*>(overlay.parent()); }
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
    p_mc->leavePlay();
}

void GameClear::retry_cl_down() {
    p_mc->seclick_se();
    p_mc->item_clear();
    p_mc->gotoAndStop(kSetupFrame);
    p_mc->gotoAndStop(p_mc->stage_frame[static_cast<std::size_t>(p_mc->stage_num)]);
    p_mc->leavePlay();
}

void GameClear::next_cl_down() {
    const int next = p_mc->stage_num + 1;
    if (next < 1 || next > kStageCount) return;  // nothing after the last stage
    p_mc->seclick_se();
    p_mc->gotoAndStop(p_mc->stage_frame[static_cast<std::size_t>(next)]);
    p_mc->leavePlay();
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
    p_mc->leavePlay();
}

void GameOver::retry_cl_down() {
    p_mc->seclick_se();
    p_mc->item_clear();
    p_mc->gotoAndStop(kSetupFrame);
    p_mc->gotoAndStop(p_mc->stage_frame[static_cast<std::size_t>(stage_num)]);
    p_mc->leavePlay();
}

void GameOver::describe(engine::FieldSink& out) const {
    out.fieldObject("p_mc", p_mc);
    out.field("stage_num", stage_num);
}

}  // namespace hc::shell
