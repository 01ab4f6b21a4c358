#include "shell/r509.h"

#include <string>

#include "engine/runtime.h"

namespace hc::shell {

R509::R509(const engine::ClipClass* cls, context::GameContext& ctx, const std::vector<ItemDef>& items)
    : Clip(cls),
      progress(ctx.store, kStageCount),
      sound(ctx.audio),
      ads(ctx, [this]() -> engine::Container* { return runtime() ? runtime()->root() : nullptr; }),
      links(ctx, [this] { seclick_se(); }),
      ctx_(ctx),
      items_(items) {}

R509::~R509() {
    if (tickId_ && runtime()) runtime()->removeTick(tickId_);
}

void R509::frameScript(int frame) {
    if (frame == kBootFrame) boot();
    else if (frame == kTitleFrame) title();
    else if (frame == kSelectFrame) select();
    else if (frame == kSetupFrame) setup();
    else if (frame >= stageFrameOf(1) && frame <= stageFrameOf(kStageCount)) stageFrame(frame - 5);
}

// --- boot --------------------------------------------------------------------

void R509::boot() {
    langs = ctx_.device.language();
    ads.langs = langs;
    // Touches already arrive as single-pointer presses on every platform.
    ads.createLoader();
    ads.admob_check = false;
    ads.loaderon();
    progress.load();
    sound.boot();
}

// --- title -------------------------------------------------------------------

void R509::title() {
    stop();
    hints.playLeft();
    start_flg = true;
    child("start_cl").onPress("start_cl_down", [this](engine::DisplayObject&) { start_cl_down(); });
    links.setAddresses();
    child("apps").onClick("apps_down", [this](engine::DisplayObject&) { links.apps_down(); });
    sound.titleEntered();
    child("sound_set").onClick("sound_set_down", [this](engine::DisplayObject&) { sound.sound_set_down(); });
    child("facebook").onClick("facebook_down", [this](engine::DisplayObject&) { links.facebook_down(); });
    child("youtube").onClick("youtube_down", [this](engine::DisplayObject&) { links.youtube_down(); });
    child("twitter").onClick("twitter_down", [this](engine::DisplayObject&) { links.twitter_down(); });
    child("hp").onClick("hp_down", [this](engine::DisplayObject&) { links.hp_down(); });
}

void R509::start_cl_down() {
    seclick_se();
    child("start_cl").offPress("start_cl_down");
    gotoAndPlay(kSelectFrame);
}

// --- stage select ------------------------------------------------------------

void R509::select() {
    stage_frame[0] = 1;
    for (int n = 1; n <= kStageCount; ++n) stage_frame[static_cast<std::size_t>(n)] = n + 5;
    stop();
    hints.playLeft();
    auto button = [this](int n) -> engine::Container* {
        return findAs<engine::Container>("n_" + std::to_string(n));
    };
    for (int n = 1; n <= kStageCount; ++n)
        if (auto* b = button(n)) b->onPress("stx_cl_down", [this](engine::DisplayObject& b) { stx_cl_down(b); });
    // Stage 1 is always open; the rest open as the progress reaches them.
    for (int n = 2; n <= kStageCount; ++n)
        if (auto* b = button(n)) {
            const bool open = progress.unlocked(n);
            b->alpha = open ? 1 : 0.4;
            b->mouseEnabled = open;
            b->mouseChildren = open;
        }
    child("top").onClick("top_down", [this](engine::DisplayObject&) { top_down(); });
    // The newest open stage is the one most often played next.
    if (clear_stage < kStageCount) stageSoon(clear_stage + 1);
}

void R509::stageSoon(int stage) {
    if (ctx_.pictureHints && stage >= 1 && stage <= kStageCount) ctx_.pictureHints->stageSoon(stage);
}

void R509::stx_cl_down(engine::DisplayObject& button) {
    seclick_se();
    ads.loader_check();
    const std::string& n = button.name;
    const auto cut = n.find('_');
    try {
        play_stage = std::stoi(n.substr(cut == std::string::npos ? n.size() : cut + 1));
    } catch (...) {
        return;  // not a stage button
    }
    if (play_stage < 0 || play_stage > kStageCount) return;
    play_frame = stage_frame[static_cast<std::size_t>(play_stage)];
    stageSoon(play_stage);
    gotoAndStop(kSetupFrame);
}

void R509::stage_button_down(int n) {
    gotoAndStop(kSelectFrame);
    auto* button = findAs<engine::Container>("n_" + std::to_string(n));
    if (!button) throw engine::ContentError("the stage select has no button n_" + std::to_string(n));
    stx_cl_down(*button);
}

void R509::top_down() {
    seclick_se();
    child("top").offClick("top_down");
    gotoAndStop(kTitleFrame);
}

// --- setup -------------------------------------------------------------------

void R509::setup() {
    bar.setup(items_);
    if (!tickId_) tickId_ = runtime()->addTick([this] { this_ef(); }, weak_from_this());
    panel.setup();
    stmc_page = 1;
    stmc_page_max = 2;
    mc_x = 0;
    mc_next_x = 0;
    moveb_tf = true;
    child("right_m").onPress("right_m_down", [this](engine::DisplayObject&) { right_mf(); });
    child("left_m").onPress("left_m_down", [this](engine::DisplayObject&) { left_mf(); });
    if (start_flg) {
        start_flg = false;
        gotoAndStop(play_frame);
    }
}

// --- stage frames ------------------------------------------------------------

void R509::stageFrame(int stage) {
    stop();
    stage_num = stage;
    // "Next" enters a stage without the setup frame: a panel left open at
    // the feed would still show the last stage's item.
    panel.close();
    game_start();
    stnum_text();
    hints.stageEntered();
}

void R509::game_start() {
    moveb_tf = true;
    child("itemframe").visible = true;
    item_clear();
}

void R509::game_overclear() {
    moveb_tf = false;
    child("itemframe").visible = false;
    item_clear();
}

void R509::stnum_text() {
    // The designed label runs the number on ("Stage7"); English reads it apart.
    childAs<engine::TextField>("stnumtext").text =
        (ctx_.settings.english() ? "Stage " : "Stage") + std::to_string(stage_num);
}

engine::Clip* R509::stageContainer() const { return findAs<engine::Clip>("st001mc"); }

void R509::this_ef() {
    if (find("item_mc0")) {
        bar.it_visible_ef();
        bar.it_select_ef();
    }
    if (find("left_m")) moveb_visible();
    if (stageContainer()) st_mc_mov();
    panel.iteminfo_open(panel.anime_flg);
    // Not one of the designed steps: the hint button's, when there is one.
    if (hints.enabled()) hints.hint_ef();
}

// --- fields for dump/get -----------------------------------------------------

void R509::describe(engine::FieldSink& out) const {
    out.field("langs", langs);
    out.field("clear_stage", clear_stage);
    out.field("stage_num", stage_num);
    out.field("start_flg", start_flg);
    std::string frames = "[";
    for (std::size_t i = 0; i < stage_frame.size(); ++i) frames += (i ? "," : "") + std::to_string(stage_frame[i]);
    out.fieldJson("stage_frame", frames + "]");
    out.field("play_stage", play_stage);
    out.field("play_frame", play_frame);
    bar.describe(out);
    panel.describe(out);
    out.field("stmc_page", stmc_page);
    out.field("stmc_page_max", stmc_page_max);
    out.field("mc_x", mc_x);
    out.field("mc_next_x", mc_next_x);
    out.field("moveb_tf", moveb_tf);
    out.fieldObject("target_mc", target_mc.lock().get());
    out.field("sindo", sindo);
    out.fieldObject("my_mc", my_mc.lock().get());
    sound.describe(out);
    ads.describe(out);
    links.describe(out);
}

}  // namespace hc::shell
