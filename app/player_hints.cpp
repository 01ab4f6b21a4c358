#include "app/player_hints.h"

#include <algorithm>
#include <string>

#include "app/explorer.h"
#include "app/game.h"

namespace hc::app {

namespace {
// Above the largest stage a full search walks (stage 18: about 180 000 states).
constexpr long kHintSearchLimit = kDefaultExploreLimit;
}  // namespace

PlayerHints::PlayerHints(Assets& assets, const context::Settings& settings, platform::Device& device)
    : assets_(assets), settings_(settings), device_(device) {
    settings_.hints = false;
}

PlayerHints::~PlayerHints() = default;

void PlayerHints::follow(Game& live) {
    shell::R509* g = live.gameClip();
    if (!g || !g->hints.takeEntered()) return;
    stage_.reset();
    stage_ = std::make_unique<StageHints>(live, std::make_unique<SearchGame>(assets_, settings_, device_),
                                          kHintSearchLimit);
}

void PlayerHints::work(double budgetSeconds) {
    if (stage_ && stage_->available() && !stage_->ready()) stage_->advance(budgetSeconds);
}

shell::HintAnswer PlayerHints::ask(Game& live, bool finish) {
    using Kind = shell::HintAnswer::Kind;
    auto just = [](Kind k) {
        shell::HintAnswer a;
        a.kind = k;
        return a;
    };
    shell::R509* g = live.gameClip();
    if (!g || !stage_ || !stage_->available() || stage_->stage() != g->stage_num) return just(Kind::Nothing);
    if (finish)
        while (!stage_->advance(1.0)) {
        }
    if (!stage_->ready()) return just(stage_->available() && !finish ? Kind::Thinking : Kind::Nothing);

    const Hint hint = stage_->next(live);
    shell::HintAnswer answer = just(Kind::Press);
    switch (hint.kind) {
    case Hint::Kind::None:
        return just(Kind::Nothing);
    case Hint::Kind::TurnPage:
        answer.target = g->find(hint.page > g->stmc_page ? "right_m" : "left_m");
        break;
    case Hint::Kind::SelectSlot:
        answer.target = g->find("item_mc" + std::to_string(hint.slot));
        break;
    case Hint::Kind::Press: {
        // Centred on the point the road presses, where nothing covers the
        // hotspot, so that a press on the middle of the glow lands on it.
        const engine::Rect& a = hint.area;
        const double hw = std::min(hint.x - a.x, a.x + a.w - hint.x);
        const double hh = std::min(hint.y - a.y, a.y + a.h - hint.y);
        answer.stageArea = hw > 0 && hh > 0 ? engine::Rect{hint.x - hw, hint.y - hh, 2 * hw, 2 * hh} : a;
        // As its page shows it at rest, in the stage's own units.
        answer.stageArea.x += (hint.page - 1) * shell::kPageWidth;
        break;
    }
    }
    if (hint.kind != Hint::Kind::Press && !answer.target) return just(Kind::Nothing);
    return answer;
}

}  // namespace hc::app
