// The game clip r509_1: every screen is one of its frames, and it holds all
// shared state. The item bar, the info panel and the progress are rooms of
// their own (item_bar.h, info_panel.h, progress.h); the paging, the overlays'
// adding and the screen flow are the clip's own.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "context/game_context.h"
#include "engine/clip.h"
#include "engine/units.h"
#include "services/ad_control.h"
#include "services/banner_toggle.h"
#include "services/links.h"
#include "services/sound_control.h"
#include "shell/hints.h"
#include "shell/info_panel.h"
#include "shell/item_bar.h"
#include "shell/item_record.h"
#include "shell/item_table.h"
#include "shell/progress.h"

namespace hc::shell {

constexpr int kStageCount = 30;
constexpr double kPageWidth = engine::kDisplayWidth;  // a page of the stage view is one display wide

// Game clip frames.
constexpr int kBootFrame = 2;
constexpr int kTitleFrame = 3;
constexpr int kSelectFrame = 4;
constexpr int kSetupFrame = 5;
constexpr int stageFrameOf(int stage) { return stage + 5; }

class R509 : public engine::Clip, public services::BannerHost {
public:
    R509(const engine::ClipClass* cls, context::GameContext& ctx, const std::vector<ItemDef>& items);
    ~R509() override;

    context::GameContext& context() { return ctx_; }
    // Tells the renderer, if one listens, that `stage` may be played next.
    void stageSoon(int stage);

    // --- screen flow ---
    std::string langs;
    int stage_num = 0;
    bool start_flg = false;
    std::array<int, kStageCount + 1> stage_frame{};
    int play_stage = 0;
    int play_frame = 0;

    // Stage n through the setup frame as a press on its button would, whatever
    // the lock says (development and tests).
    void stage_button_down(int n);

    void game_start();
    void game_overclear();
    void stnum_text();
    void this_ef();

    // --- item bar, info panel and progress, as stage code and the overlays name them ---
    InfoPanel panel{*this, sound};
    ItemBar bar{*this, sound, panel};
    Progress progress;
    std::array<ItemRef, kSlotCount>& itemh_arr = bar.itemh_arr;
    int& item_s = bar.item_s;
    int& clear_stage = progress.clear_stage;
    // Item sounds a stage played as a signal, with no item coming or going
    // (a switch that chimes into place), counted so a check can tell them apart.
    long signal_chimes = 0;
    ItemRef record(int id) const { return bar.record(id); }
    std::optional<int> item_search() const { return bar.item_search(); }
    void item_clear() { bar.item_clear(); }

    // --- paging ---
    int stmc_page = 1;
    int stmc_page_max = 2;
    int mc_x = 0;
    int mc_next_x = 0;
    bool moveb_tf = true;

    void right_mf();
    void left_mf();
    void st_mc_mov();
    void moveb_visible();
    void st_mc_mov_clear();

    // --- overlays ---
    std::weak_ptr<engine::DisplayObject> target_mc;
    int sindo = 0;
    std::weak_ptr<engine::DisplayObject> my_mc;  // the overlay created last

    void gameclear_add();
    void gameover_add();
    // The failure overlay above everything, the banner toggle included.
    void gameover_add_top();
    // Every live result overlay, bottom to top.
    std::vector<engine::DisplayObject*> resultOverlays() const;
    // A press that leaves the play on one overlay removes them all.
    void leavePlay();

    // --- sound, ads, links ---
    services::SoundControl sound;
    services::AdControl ads;
    services::Links links;
    void seclick_se() override { sound.seclick_se(); }
    void itemget_se() { sound.itemget_se(); }
    void ad_banner_true() override { ads.ad_banner_true(); }
    void ad_banner_false() override { ads.ad_banner_false(); }

    // --- hints for a stuck player (only when the settings ask for them) ---
    Hints hints{*this, sound};

    // The application's activate and deactivate notices.
    void activate() { sound.stage_Active(); }
    void deactivate() { sound.onDeactive(); }

    void describe(engine::FieldSink& out) const override;

protected:
    void frameScript(int frame) override;

private:
    context::GameContext& ctx_;
    const std::vector<ItemDef>& items_;
    int tickId_ = 0;

    void boot();
    void title();
    void select();
    void setup();
    void stageFrame(int stage);
    void start_cl_down();
    void stx_cl_down(engine::DisplayObject& button);
    void top_down();
    void addOverlay(const std::string& cls, int index);
    engine::Clip* stageContainer() const;
};

}  // namespace hc::shell
