// The game clip r509_1: every screen is one of its frames, and it holds all
// shared state: progress, the item bar, the stage view's paging, the
// overlays, the sound, the ads and the links.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "engine/clip.h"
#include "services/ad_control.h"
#include "services/links.h"
#include "services/sound_control.h"
#include "shell/game_context.h"
#include "shell/item_record.h"
#include "shell/item_table.h"

namespace hc::shell {

constexpr int kStageCount = 30;
constexpr int kSlotCount = 5;
constexpr double kPageWidth = 320;

// Game clip frames.
constexpr int kBootFrame = 2;
constexpr int kTitleFrame = 3;
constexpr int kSelectFrame = 4;
constexpr int kSetupFrame = 5;
constexpr int stageFrameOf(int stage) { return stage + 5; }

class R509 : public engine::Clip {
public:
    R509(const engine::ClipClass* cls, GameContext& ctx);
    ~R509() override;

    GameContext& context() { return ctx_; }

    // --- screen flow ---
    std::string langs;
    int clear_stage = 0;
    int stage_num = 0;
    bool start_flg = false;
    std::array<int, kStageCount + 1> stage_frame{};
    int play_stage = 0;
    int play_frame = 0;

    void game_start();
    void game_overclear();
    void stnum_text();
    void this_ef();

    // --- item bar ---
    std::array<ItemRef, kSlotCount> itemh_arr{};
    int item_s = -1;
    double iteminfo_scale_base = 1;
    int scale_num = 6;
    bool anime_flg = false;
    std::array<ItemRef, kItemCount> catalogue{};  // item001 .. item096

    // Record N of the catalogue (1-based).
    ItemRef record(int id) const;
    // The first empty slot, or nothing when all five are full.
    std::optional<int> item_search() const;
    void item_clear();
    void slot_down(int slot);
    void question();
    void iteminfo_open(bool run);
    void iteminfo_down();
    void it_visible_ef();
    void it_select_ef();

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

    // --- sound, ads, links ---
    services::SoundControl sound;
    services::AdControl ads;
    services::Links links;
    void seclick_se() { sound.seclick_se(); }
    void itemget_se() { sound.itemget_se(); }
    void ad_banner_true() { ads.ad_banner_true(); }
    void ad_banner_false() { ads.ad_banner_false(); }

    // The application's activate and deactivate notices.
    void activate() { sound.stage_Active(); }
    void deactivate() { sound.onDeactive(); }

    void describe(engine::FieldSink& out) const override;

protected:
    void frameScript(int frame) override;

private:
    GameContext& ctx_;
    int tickId_ = 0;

    void boot();
    void title();
    void select();
    void setup();
    void stageFrame(int stage);
    void start_cl_down();
    void stx_cl_down(engine::DisplayObject& button);
    void top_down();
    void buildCatalogue();
    void addOverlay(const std::string& cls, int index);
    engine::Clip* stageContainer() const;
};

}  // namespace hc::shell
