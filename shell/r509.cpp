#include "shell/r509.h"

#include <string>

#include "engine/runtime.h"
#include "shell/item_table.h"

namespace hc::shell {

R509::R509(const engine::ClipClass* cls, GameContext& ctx)
    : Clip(cls),
      sound(ctx.audio),
      ads(ctx, [this]() -> engine::Container* { return runtime() ? runtime()->root() : nullptr; }),
      links(ctx, [this] { seclick_se(); }),
      ctx_(ctx) {}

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
    try {
        if (auto stored = ctx_.store.read("r509save")) {
            auto it = stored->find("clear_stage");
            if (it != stored->end()) {
                std::size_t used = 0;
                const int v = std::stoi(it->second, &used);
                if (used == it->second.size() && v >= 0) clear_stage = v;
            }
        }
    } catch (...) {
        // Unreadable progress reads as a first run.
    }
    sound.boot();
}

// --- title -------------------------------------------------------------------

void R509::title() {
    stop();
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
    auto button = [this](int n) -> engine::Container* {
        return findAs<engine::Container>("n_" + std::to_string(n));
    };
    for (int n = 1; n <= kStageCount; ++n)
        if (auto* b = button(n)) b->onPress("stx_cl_down", [this](engine::DisplayObject& b) { stx_cl_down(b); });
    for (int n = 2; n <= kStageCount; ++n)
        if (auto* b = button(n)) {
            b->alpha = 0.4;
            b->mouseEnabled = false;
            b->mouseChildren = false;
        }
    for (int n = 2; n <= clear_stage + 1 && n <= kStageCount; ++n)
        if (auto* b = button(n)) {
            b->alpha = 1;
            b->mouseEnabled = true;
            b->mouseChildren = true;
        }
    child("top").onClick("top_down", [this](engine::DisplayObject&) { top_down(); });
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
    gotoAndStop(kSetupFrame);
}

void R509::top_down() {
    seclick_se();
    child("top").offClick("top_down");
    gotoAndStop(kTitleFrame);
}

// --- setup -------------------------------------------------------------------

void R509::setup() {
    item_clear();
    buildCatalogue();
    item_s = -1;
    if (!tickId_) tickId_ = runtime()->addTick([this] { this_ef(); });
    iteminfo_scale_base = 1;
    scale_num = 6;
    stmc_page = 1;
    stmc_page_max = 2;
    mc_x = 0;
    mc_next_x = 0;
    moveb_tf = true;
    for (int i = 0; i < kSlotCount; ++i)
        child("item_mc" + std::to_string(i))
            .onPress("item_mc_down", [this, i](engine::DisplayObject&) { slot_down(i); });
    auto& info = child("iteminfo");
    info.onPress("iteminfo_down", [this](engine::DisplayObject&) { iteminfo_down(); });
    auto& marker = child("icon_select");
    marker.mouseEnabled = false;
    if (auto* c = dynamic_cast<engine::Container*>(&marker)) c->mouseChildren = false;
    marker.x = 1999;
    marker.y = 1999;
    info.visible = false;
    info.x = 0;
    info.y = 0;
    child("right_m").onPress("right_m_down", [this](engine::DisplayObject&) { right_mf(); });
    child("left_m").onPress("left_m_down", [this](engine::DisplayObject&) { left_mf(); });
    if (start_flg) {
        start_flg = false;
        gotoAndStop(play_frame);
    }
}

void R509::buildCatalogue() {
    for (int id = 1; id <= kItemCount; ++id) {
        auto rec = std::make_shared<ItemRecord>();
        rec->id = id;
        rec->num = 1;
        for (const auto& def : ctx_.items)
            if (def.id == id) {
                rec->name_jp = def.name_jp;
                rec->info_jp = def.info_jp;
                break;
            }
        catalogue[static_cast<std::size_t>(id - 1)] = std::move(rec);
    }
}

ItemRef R509::record(int id) const {
    if (id < 1 || id > kItemCount) return nullptr;
    return catalogue[static_cast<std::size_t>(id - 1)];
}

// --- stage frames ------------------------------------------------------------

void R509::stageFrame(int stage) {
    stop();
    stage_num = stage;
    game_start();
    stnum_text();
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
    childAs<engine::TextField>("stnumtext").text = "Stage" + std::to_string(stage_num);
}

engine::Clip* R509::stageContainer() const { return findAs<engine::Clip>("st001mc"); }

void R509::this_ef() {
    if (find("item_mc0")) {
        it_visible_ef();
        it_select_ef();
    }
    if (find("left_m")) moveb_visible();
    if (stageContainer()) st_mc_mov();
    iteminfo_open(anime_flg);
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
    std::string slots = "[";
    for (std::size_t i = 0; i < itemh_arr.size(); ++i)
        slots += (i ? "," : "") + std::to_string(itemh_arr[i] ? itemh_arr[i]->id : 0);
    out.fieldJson("itemh_arr", slots + "]");
    out.field("item_s", item_s);
    out.field("iteminfo_scale_base", iteminfo_scale_base);
    out.field("scale_num", scale_num);
    out.field("anime_flg", anime_flg);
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
