#include "app/game.h"

#include "services/register.h"
#include "shell/register.h"
#include "shell/timeline_setup.h"
#include "stages/kit/containers.h"
#include "stages/register.h"

namespace hc::app {

Assets::Assets(const std::string& assetDir, bool english, engine::Reading reading) : reading(reading) {
    items = shell::loadItemTable(assetDir + "/items.json");
    shell::setUpLibrary(library, items, assetDir + "/items.json", english);
    library.loadDirectory(assetDir + "/timelines", assetDir + "/pictures", reading);
    stages::addUnbuiltStages(library, assetDir + "/pictures");
    library.validate();
}

Game::Game(Assets& assets, Services s, platform::AdService& ads, context::Settings settings, std::uint64_t seed)
    : Game(assets, s, ads, std::move(settings), seed, stages::defineStages) {}

Game::Game(Assets& assets, Services s, platform::AdService& ads, context::Settings settings, std::uint64_t seed,
           const StageTables& tables)
    : ctx_{s.audio, s.store, s.http, s.urls, s.device, ads, std::move(settings)},
      runtime_(assets.library, seed) {
    services::registerServices(runtime_, ctx_);
    shell::HintSource hintSource;
    if (ctx_.settings.hints) {
        hints_ = std::make_unique<PlayerHints>(assets, ctx_.settings, s.device);
        hintSource = [this](shell::R509&) { return hints_->ask(*this, searchBudget_ <= 0); };
    }
    shell::registerShell(runtime_, ctx_, assets.items, std::move(hintSource));
    stages::registerStages(runtime_, assets.items,
                           assets.reading == engine::Reading::AtOnce ? stages::Check::AtStart
                                                                     : stages::Check::WhenMade,
                           tables);
    // Code that names a class the data lacks is caught here, not in play.
    for (const auto& name : runtime_.behaviourNames())
        if (!assets.library.defines(name))
            throw engine::TimelineError("the behaviour class '" + name + "' has no timeline in assets/timelines");
    runtime_.start("root");
}

Game::~Game() {
    // A clear that the store refused gets one more try as the game ends.
    try {
        if (auto* g = gameClip()) g->progress.flush();
    } catch (...) {
    }
}

void Game::frame(bool pollNetwork) {
    if (pollNetwork) ctx_.http.poll();
    ctx_.store.poll();
    ctx_.audio.pollCompletions(1.0 / engine::kFrameRate);
    runtime_.step();
    if (hints_) {
        hints_->follow(*this);
        if (searchBudget_ > 0) hints_->work(searchBudget_);
    }
}

void Game::pointerDown(double x, double y) {
    // A hint shown before the press learns what it lands on first.
    if (auto* g = gameClip(); g && g->hints.enabled()) g->hints.pointerDown(runtime_.hitTest(x, y));
    runtime_.pointerDown(x, y);
    if (hints_) hints_->follow(*this);
}

shell::R509* Game::gameClip() const {
    auto* root = runtime_.root();
    return root ? root->findAs<shell::R509>("r509") : nullptr;
}

void Game::enterStage(int n) {
    // Boot plays on into the title screen within a few frames.
    constexpr int kBootFrameLimit = 10 * static_cast<int>(engine::kFrameRate);
    for (int i = 0; i < kBootFrameLimit; ++i) {
        if (auto* g = gameClip(); g && g->currentFrame() == shell::kTitleFrame) break;
        frame(false);
    }
    auto* g = gameClip();
    if (!g || g->currentFrame() != shell::kTitleFrame)
        throw engine::ContentError("the title screen did not come up after boot");
    g->stage_button_down(n);
    if (hints_) hints_->follow(*this);
}

void Game::logFaults(std::ostream& log) {
    runtime_.onFault = [&log](const engine::Fault& f) {
        log << "hungry-critter: skipped a fault in " << engine::describe(f) << std::endl;
    };
}

void Game::activate() {
    if (auto* g = gameClip()) g->activate();
}

void Game::deactivate() {
    if (auto* g = gameClip()) g->deactivate();
}

}  // namespace hc::app
