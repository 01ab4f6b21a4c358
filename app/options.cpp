/*
 * Turns the command line into an `Options` value and supplies the help text that describes it.
 * Parsing runs in two passes: a loop reads the arguments left to right and checks each value by
 * itself, then a row of tests refuses options that do not go together. Problems are reported as
 * `std::invalid_argument` with a message that names the option. Nothing is opened or started here,
 * so paths and names are passed on as typed.
 */
#include "app/options.h"

#include <stdexcept>

#include "app/explorer.h"
#include "shell/r509.h"

namespace hc::app {

// The literals join into one string. Defaults and ranges in it are plain text, not built from the
// constants, so a changed default or a new option in `parseOptions` has to be repeated here by
// hand.
std::string usage() {
    return "usage: hungry-critter [options]\n"
           "  --texts ja|en      the texts you read: ja (the default) or en (English)\n"
           "  --data-dir DIR     where your progress is kept (default: your preference folder)\n"
           "  --assets DIR       the game's data folder (default: next to the program or\n"
           "                     under its install prefix, share/hungry-critter)\n"
           "  --sounds DIR       the game's sounds (default: the data folder's sounds/, or\n"
           "                     those installed with the program when it has none)\n"
           "  --settings FILE    settings file instead of the data folder's settings.json\n"
           "  --platform NAME    play as on that device: Android, iOS or Linux\n"
           "  --lang CODE        the device's language code (e.g. ja, en) as the ad\n"
           "                     configuration reads it; the game's texts stay as they are\n"
           "  --seed N           seed of the random source (default: from the clock)\n"
           "  --stage N          after boot, go straight to stage N (whatever the progress says)\n"
           "  --hints            a hint button on the stage screen shows the next step\n"
           "                     towards the clear (also \"hints\": true in the settings)\n"
           "  --ca-file FILE     extra CA bundle for the ad configuration host\n"
           "  --record FILE      write what you do in the window as a headless script\n"
           "  --frame-log FILE   write what each frame of the window cost, and a summary\n"
           "  --headless         no window: commands from standard input (see the README)\n"
           "  --script FILE      with --headless: commands from FILE\n"
           "  --monkey STEPS     with --headless: that many seeded random steps over every\n"
           "                     stage, the game's rules checked after each (see the README)\n"
           "  --explore N        with --headless: search every state of stage N a player can\n"
           "                     reach; one JSON line, exit 4 on a dead end (see the README)\n"
           "  --limit STATES     with --explore: the most states to keep (default 200000)\n"
           "  --version, --help\n"
           "In the window: F11 toggles full screen, Esc leaves it.\n"
           "environment: HC_QUIT_AFTER_FRAMES=N ends a desktop run after N frames (automation,\n"
           "             measuring); SDL_RENDER_DRIVER=software forces SDL's software renderer\n";
}

// A repeated option overwrites the earlier value. `--help` and `--version` only set a flag and
// parsing goes on, so a bad argument after them still throws.
Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the current option. A missing or empty one throws, so the
        // number checks below never see an empty string.
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size() || args[i + 1].empty())
                throw std::invalid_argument(a + " needs a value");
            // Moves the loop's own index, so the value is not read again as an option. It is taken
            // as it stands, even when it begins with dashes.
            return args[++i];
        };
        if (a == "--headless") o.headless = true;
        else if (a == "--script") o.script = value();
        else if (a == "--data-dir") o.dataDir = value();
        else if (a == "--platform") o.platform = value();
        else if (a == "--lang") o.lang = value();
        else if (a == "--texts") {
            o.texts = value();
            if (o.texts != "ja" && o.texts != "en")
                throw std::invalid_argument("--texts takes ja or en, not '" + o.texts + "'");
        } else if (a == "--record") o.record = value();
        else if (a == "--settings") o.settings = value();
        else if (a == "--assets") o.assetDir = value();
        else if (a == "--sounds") o.soundDir = value();
        else if (a == "--ca-file") o.caFile = value();
        else if (a == "--frame-log") o.frameLog = value();
        else if (a == "--seed") {
            const std::string v = value();
            // Any 64-bit seed, as the monkey prints its sessions' seeds: up to 20 digits.
            const bool digits = !v.empty() && v.size() <= 20 && v.find_first_not_of("0123456789") == std::string::npos;
            // Up to 19 digits always fit in 64 bits. At 20 digits both strings have equal length,
            // so comparing them as text orders them as numbers: 18446744073709551615 passes,
            // 18446744073709551616 does not.
            const bool fits = digits && (v.size() < 20 || v <= "18446744073709551615");
            if (!fits) throw std::invalid_argument("--seed needs a whole number, not '" + v + "'");
            // Zero is a valid seed; the optional tells it apart from no seed given.
            o.seed = std::stoull(v);
        } else if (a == "--stage") {
            const std::string v = value();
            // The length limit keeps `std::stoi` within range. A sign or a letter fails the digit
            // test, while a leading zero passes: "07" gives 7.
            const bool digits = v.size() <= 2 && v.find_first_not_of("0123456789") == std::string::npos;
            // Malformed text becomes 0, which the range test below refuses with the same message
            // as a number out of range.
            const int n = digits ? std::stoi(v) : 0;
            if (n < 1 || n > shell::kStageCount)
                throw std::invalid_argument("--stage needs a stage number from 1 to " +
                                            std::to_string(shell::kStageCount) + ", not '" + v + "'");
            o.stage = n;
        } else if (a == "--monkey") {
            const std::string v = value();
            // The order matters: `std::stol` throws its own exception on text without a number, so
            // the digit and length tests come first. Ten digits are enough to write the maximum,
            // 1000000000.
            if (v.find_first_not_of("0123456789") != std::string::npos || v.size() > 10 || std::stol(v) < 1 ||
                std::stol(v) > kMaxMonkeySteps)
                throw std::invalid_argument("--monkey needs a number of steps from 1 to " +
                                            std::to_string(kMaxMonkeySteps) + ", not '" + v + "'");
            o.monkey = std::stol(v);
        } else if (a == "--explore") {
            const std::string v = value();
            const bool digits = v.size() <= 2 && v.find_first_not_of("0123456789") == std::string::npos;
            const int n = digits ? std::stoi(v) : 0;
            if (n < 1 || n > shell::kStageCount)
                throw std::invalid_argument("--explore needs a stage number from 1 to " +
                                            std::to_string(shell::kStageCount) + ", not '" + v + "'");
            o.explore = n;
        } else if (a == "--limit") {
            const std::string v = value();
            // Same order as for `--monkey`, with at most eight digits converted.
            if (v.find_first_not_of("0123456789") != std::string::npos || v.size() > 8 || std::stol(v) < 1 ||
                std::stol(v) > kMaxExploreLimit)
                throw std::invalid_argument("--limit needs a number of states from 1 to " +
                                            std::to_string(kMaxExploreLimit) + ", not '" + v + "'");
            o.limit = std::stol(v);
        } else if (a == "--hints") o.hints = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else throw std::invalid_argument("unknown option '" + a + "'");
    }
    // Combinations are tested only after the whole line is read, so `--script FILE --headless` is
    // as good as the reverse order.
    if (!o.script.empty() && !o.headless) throw std::invalid_argument("--script needs --headless");
    if (!o.frameLog.empty() && o.headless) throw std::invalid_argument("--frame-log is for the desktop game, not --headless");
    if (!o.record.empty() && o.headless) throw std::invalid_argument("--record is for play in the window");
    if (o.monkey && !o.headless) throw std::invalid_argument("--monkey needs --headless");
    // `o.monkey` and `o.stage` are tested for being given, not for their value. `--seed` is not
    // refused here, so a run can be repeated with a chosen seed.
    if (o.monkey && (!o.script.empty() || o.stage))
        throw std::invalid_argument("--monkey plays by itself: no --script or --stage");
    if (o.explore && !o.headless) throw std::invalid_argument("--explore needs --headless");
    if (o.explore && (!o.script.empty() || o.stage || o.monkey))
        throw std::invalid_argument("--explore plays by itself: no --script, --stage or --monkey");
    // Without `--limit` the optional stays empty, which leaves the choice of a default to the code
    // that reads it.
    if (o.limit && !o.explore) throw std::invalid_argument("--limit goes with --explore");
    return o;
}

}  // namespace hc::app
