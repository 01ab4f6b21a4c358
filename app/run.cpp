#include "app/run.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <memory>

#include "app/boot.h"
#include "app/data_dir.h"
#include "app/explorer.h"
#include "app/game.h"
#include "app/headless.h"
#include "app/monkey.h"
#include "app/options.h"
#include "app/record.h"
#include "platform/curl_http.h"
#include "platform/desktop/background_store.h"
#include "platform/desktop/desktop_loop.h"
#include "platform/desktop/folders.h"
#include "platform/desktop/fonts.h"
#include "platform/desktop/sdl_audio.h"
#include "platform/desktop/sdl_device.h"
#include "platform/desktop/sdl_drawer.h"
#include "platform/desktop/snapshot.h"
#include "platform/file_store.h"
#include "platform/headless/headless.h"
#include "platform/headless/wav_length.h"
#include "platform/reporting_store.h"
#include "platform/sim_ad_service.h"

namespace hc::app {

namespace {

std::string defaultDataDir() {
    dropInvalidXdgDataHome();
    return platform::desktop::prefDir("HungryCritter", "hungry-critter");
}

// A fresh headless game for one session of the monkey.
struct HeadlessSession : MonkeySession {
    // Members are initialised in the order they are declared below, whatever the order written
    // here: offline must stay ahead of http, which takes it. The events come from the base class
    // and so exist before all of them. The game is made in the body, once each service it refers
    // to is ready.
    HeadlessSession(Assets& assets, const context::Settings& settings, platform::Device& device,
                    const std::map<std::string, double>& lengths, platform::Store& shared, std::uint64_t seed)
        : audio(events, lengths), store(events, shared), http(events, offline), urls(events), ads(&events, assets.library) {
        game = std::make_unique<Game>(assets, Services{audio, store, http, urls, device}, ads, settings, seed);
    }
    // The game pointer belongs to the base class, which is destroyed after the members of this
    // struct. Without the reset the game would outlive the audio, store and other services it was
    // given.
    ~HeadlessSession() override { game.reset(); }
    platform::HeadlessAudio audio;
    platform::RecordingStore store;
    platform::OfflineHttp offline;
    platform::RecordingHttp http;
    platform::RecordingUrlOpener urls;
    platform::SimAdService ads;
};

// Makes a text one word for a POSIX shell, for the replay command in a recording. Plain words pass
// unchanged; others, the empty text included, go in single quotes. A quote inside closes the
// quoting, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string shellQuote(const std::string& s) {
    if (!s.empty() && s.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_./=:") ==
                          std::string::npos)
        return s;
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

}  // namespace

int main(int argc, char** argv) {
    // A file-size limit makes a save fail like a full disk (reported, tried
    // again) instead of ending the game.
    std::signal(SIGXFSZ, SIG_IGN);
    Options opt;
    try {
        opt = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& e) {
        std::cerr << "hungry-critter: " << e.what() << "\n" << usage();
        return 2;
    }
    if (opt.help) {
        std::cout << usage();
        return 0;
    }
    if (opt.version) {
        std::cout << "hungry-critter " << HC_VERSION << "\n";
        return 0;
    }
    const auto candidates = dataDirCandidates(platform::desktop::binaryDir(), HC_DATA_FROM_BIN);
    const auto shipped = findDataDir(candidates);
    std::string assetDir = opt.assetDir;
    if (assetDir.empty()) {
        if (shipped) {
            assetDir = *shipped;
        } else {
            std::cerr << "hungry-critter: cannot start: the game's data (items.json) is neither in " << candidates[0]
                      << " nor in " << candidates[1] << "; name its folder with --assets DIR\n";
            return 1;
        }
    }
    // The sounds are made at build time: a data folder of authored files
    // only (a copy of assets/) plays the ones that came with the binary.
    std::string soundDir = opt.soundDir;
    if (soundDir.empty()) {
        soundDir = assetDir + "/sounds";
        if (!std::filesystem::is_regular_file(soundDir + "/Bgm01.wav") && shipped) soundDir = *shipped + "/sounds";
    }
    // Headless play keeps away from the player's own progress unless told.
    const bool memoryProgress = opt.headless && opt.dataDir.empty();
    const std::string dataDir = opt.dataDir.empty() ? (memoryProgress ? std::string() : defaultDataDir()) : opt.dataDir;
    if (memoryProgress && !opt.monkey && !opt.explore)
        std::cerr << "hungry-critter: no --data-dir: the progress starts empty and is kept in memory only\n";

    // The window's fonts are looked up (fontconfig: a few milliseconds)
    // while the data loads; a missing one is still told by the window.
    std::future<void> fontsFound;
    if (!opt.headless) {
        fontsFound = std::async(std::launch::async, [] {
            try {
                platform::desktop::gameFonts();
            } catch (const std::exception&) {
            }
        });
    }
    GameData data;
    auto loadData = [&] {
        data = loadGameData(assetDir, opt.settings, opt.texts);
        if (opt.hints) data.settings.hints = true;
    };
    // The window loads the data on a thread while it opens, and touches
    // neither until it has waited for them (hooks.start). After both, so
    // that it ends before they go.
    std::future<void> dataLoaded;
    if (opt.headless) {
        try {
            loadData();
        } catch (const std::exception& e) {
            std::cerr << "hungry-critter: cannot start: " << e.what() << "\n";
            return 1;
        }
    } else {
        dataLoaded = std::async(std::launch::async, loadData);
    }
    const std::uint64_t seed = opt.seed.value_or(
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));

    platform::EventLog events;
    platform::FileStore fileStore(dataDir);
    platform::CurlHttpOptions httpOpts;
    httpOpts.caFile = opt.caFile;
    httpOpts.loadAtFirstRequest = opt.headless;  // the window loads it after its first frame
    platform::CurlHttp curl(httpOpts);
    platform::desktop::SdlDevice device(opt.platform.empty() ? std::nullopt : std::optional(opt.platform),
                                        opt.lang.empty() ? std::nullopt : std::optional(opt.lang));

    if (opt.headless) {
        const std::map<std::string, double> lengths = {
            {"Bgm01", platform::wavSeconds(soundDir + "/Bgm01.wav", 30.0)},
            {"SeClick", platform::wavSeconds(soundDir + "/SeClick.wav", 0.05)},
            {"ItemGet", platform::wavSeconds(soundDir + "/ItemGet.wav", 0.74)}};
        if (opt.explore) {
            // The search plays a game of its own: no sound, no network, progress in memory.
            ExploreOptions eo;
            eo.stage = *opt.explore;
            eo.limit = opt.limit.value_or(kDefaultExploreLimit);
            eo.seed = opt.seed.value_or(1);
            try {
                SearchGame search(*data.assets, data.settings, device);
                return runExplore(search.game(), eo, std::cout, std::cerr);
            } catch (const std::exception& e) {
                std::cerr << "hungry-critter: cannot start: " << e.what() << "\n";
                return 1;
            }
        }
        if (opt.monkey) {
            // Nothing outside the process: progress in memory, a network that never answers.
            MonkeyOptions mo;
            mo.steps = *opt.monkey;
            mo.seed = seed;
            mo.lang = device.language();
            mo.platform = device.manufacturer();
            SessionMaker make = [&](std::uint64_t s, platform::Store& shared) -> std::unique_ptr<MonkeySession> {
                return std::make_unique<HeadlessSession>(*data.assets, data.settings, device, lengths, shared, s);
            };
            try {
                return runMonkey(mo, make, std::cout, std::cerr);
            } catch (const std::exception& e) {
                std::cerr << "hungry-critter: cannot start: " << e.what() << "\n";
                return 1;
            }
        }
        platform::HeadlessAudio audio(events, lengths);
        platform::MemoryStore memoryStore;
        platform::RecordingStore store(events, memoryProgress ? static_cast<platform::Store&>(memoryStore) : fileStore);
        platform::RecordingHttp http(events, curl);
        platform::RecordingUrlOpener urls(events);
        std::unique_ptr<Boot> boot;
        try {
            boot = std::make_unique<Boot>(data, Services{audio, store, http, urls, device}, seed, &events);
        } catch (const std::exception& e) {
            std::cerr << "hungry-critter: cannot start: " << e.what() << "\n";
            return 1;
        }
        Game& game = boot->game();
        if (opt.stage) try {
            game.enterStage(*opt.stage);
        } catch (const std::exception& e) {
            std::cerr << "hungry-critter: --stage " << *opt.stage << ": the game failed: " << e.what() << "\n";
            return 3;
        }
        std::unique_ptr<platform::desktop::SnapshotRenderer> snap;
        SnapshotFn snapshot = [&](const engine::DrawList& list, const std::string& path) {
            if (!snap) {
                snap = std::make_unique<platform::desktop::SnapshotRenderer>(2);
                snap->check(data.assets->library.pictures());
            }
            snap->write(list, path);
        };
        if (!opt.script.empty()) {
            std::ifstream in(opt.script);
            if (!in) {
                std::cerr << "hungry-critter: cannot read the script '" << opt.script << "'\n";
                return 2;
            }
            return runCommands(game, events, in, std::cout, std::cerr, snapshot);
        }
        return runCommands(game, events, std::cin, std::cout, std::cerr, snapshot);
    }

    // Desktop play: the game is built once the window is open and the data
    // loaded (hooks.start); a fault in either stops start-up all the same.
    platform::ReportingStore reportingStore(fileStore, std::cerr);
    platform::desktop::BackgroundStore store(reportingStore);
    std::unique_ptr<platform::desktop::SdlAudio> audio;
    platform::desktop::SdlUrlOpener urls;
    std::unique_ptr<Boot> boot;
    Game* game = nullptr;
    std::unique_ptr<SessionRecorder> recorder;
    platform::desktop::DesktopOptions dopt;
    auto buildGame = [&] {
        dataLoaded.get();
        // The device opens after the first frame (hooks.frame); a missing
        // sound file is told now, a broken one then.
        audio = std::make_unique<platform::desktop::SdlAudio>(soundDir, true);
        boot = std::make_unique<Boot>(data, Services{*audio, store, curl, urls, device}, seed);
        game = &boot->game();
        game->logFaults(std::cerr);
        // A few milliseconds of each frame's spare time for the hints' search.
        game->searchBetweenFrames(0.006);
        if (!opt.record.empty()) {
            // The replay starts as this run did: same seed, device facts and progress.
            std::string replay = "hungry-critter --headless --seed " + std::to_string(seed) + " --platform " +
                                 shellQuote(device.manufacturer()) + " --lang " + shellQuote(device.language());
            if (data.settings.english()) replay += " --texts en";
            if (data.settings.hints) replay += " --hints";
            if (opt.stage) replay += " --stage " + std::to_string(*opt.stage);
            const auto progress = fileStore.read("r509save");
            if (progress && progress->count("clear_stage") && progress->at("clear_stage") != "0")
                replay = "mkdir -p DIR && echo clear_stage=" + shellQuote(progress->at("clear_stage")) +
                         " > DIR/r509save.txt && " + replay + " --data-dir DIR";
            replay += " --script " + shellQuote(opt.record);
            recorder = std::make_unique<SessionRecorder>(opt.record, replay);
        }
        dopt.pictures = data.assets->library.pictures();
        boot->keepPictures();
        // After the picture hints are wired, so the stage's pictures are asked
        // for as its button would ask.
        if (opt.stage) try {
            game->enterStage(*opt.stage);
        } catch (const std::exception& e) {
            std::cerr << "hungry-critter: --stage " << *opt.stage << ": " << e.what() << "\n";
        }
    };
    platform::desktop::DesktopHooks hooks;
    hooks.start = buildGame;
    hooks.drawList = [&]() -> const engine::DrawList& { return game->runtime().drawList(); };
    hooks.pointerDown = [&](double x, double y) {
        if (recorder) recorder->pointerDown(x, y);
        game->pointerDown(x, y);
    };
    hooks.pointerUp = [&](double x, double y) { game->pointerUp(x, y); };
    hooks.activate = [&] {
        if (recorder) recorder->activate();
        game->activate();
    };
    hooks.deactivate = [&] {
        if (recorder) recorder->deactivate();
        game->deactivate();
    };
    hooks.idle = [&] { curl.poll(); };
    dopt.prefDir = dataDir;
    dopt.frameLog = opt.frameLog;
    dopt.iconSvg = (std::filesystem::path(assetDir) / "icon" / "hungry-critter.svg").string();
    hooks.drawerReady = [&](platform::desktop::SdlDrawer& d) { boot->attachPictures(&d); };
    int steps = 0;
    hooks.frame = [&] {
        // The second step comes after the first frame is up: the mixer and
        // libcurl load then, on threads, and what boot played (the music)
        // starts as the device opens.
        if (++steps == 2) {
            audio->load();
            curl.load();
        }
        if (steps >= 2 && audio->loaded()) audio->open();
        game->frame(false);
        if (recorder) recorder->frame();
        boot->followPictures();
    };
    // Automation and measuring only: end the run after N drawn frames.
    if (const char* q = std::getenv("HC_QUIT_AFTER_FRAMES")) dopt.quitAfterFrames = std::atol(q);
    try {
        const int status = platform::desktop::runDesktop(dopt, hooks);
        boot->attachPictures(nullptr);
        return status;
    } catch (const std::exception& e) {
        if (boot) boot->attachPictures(nullptr);
        std::cerr << "hungry-critter: cannot start: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace hc::app
