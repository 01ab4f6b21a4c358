#include "app/options.h"

#include <stdexcept>

#include "shell/r509.h"

namespace hc::app {

std::string usage() {
    return "usage: hungry-critter [--headless [--script FILE]] [--data-dir DIR] [--platform NAME]\n"
           "                      [--lang CODE] [--seed N] [--settings FILE] [--stage N] [--assets DIR]\n"
           "                      [--sounds DIR] [--ca-file FILE] [--frame-log FILE]\n"
           "environment: HC_QUIT_AFTER_FRAMES=N ends a desktop run after N frames (automation,\n"
           "             measuring); SDL_RENDER_DRIVER=software forces SDL's software renderer\n";
}

Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size() || args[i + 1].empty())
                throw std::invalid_argument(a + " needs a value");
            return args[++i];
        };
        if (a == "--headless") o.headless = true;
        else if (a == "--script") o.script = value();
        else if (a == "--data-dir") o.dataDir = value();
        else if (a == "--platform") o.platform = value();
        else if (a == "--lang") o.lang = value();
        else if (a == "--settings") o.settings = value();
        else if (a == "--assets") o.assetDir = value();
        else if (a == "--sounds") o.soundDir = value();
        else if (a == "--ca-file") o.caFile = value();
        else if (a == "--frame-log") o.frameLog = value();
        else if (a == "--seed") {
            const std::string v = value();
            if (v.empty() || v.find_first_not_of("0123456789") != std::string::npos || v.size() > 19)
                throw std::invalid_argument("--seed needs a whole number, not '" + v + "'");
            o.seed = std::stoull(v);
        } else if (a == "--stage") {
            const std::string v = value();
            const bool digits = v.size() <= 2 && v.find_first_not_of("0123456789") == std::string::npos;
            const int n = digits ? std::stoi(v) : 0;
            if (n < 1 || n > shell::kStageCount)
                throw std::invalid_argument("--stage needs a stage number from 1 to " +
                                            std::to_string(shell::kStageCount) + ", not '" + v + "'");
            o.stage = n;
        } else if (a == "--help" || a == "-h") o.help = true;
        else throw std::invalid_argument("unknown option '" + a + "'");
    }
    if (!o.script.empty() && !o.headless) throw std::invalid_argument("--script needs --headless");
    if (!o.frameLog.empty() && o.headless) throw std::invalid_argument("--frame-log is for the desktop game, not --headless");
    return o;
}

}  // namespace hc::app
