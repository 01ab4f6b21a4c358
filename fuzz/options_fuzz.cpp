// The command-line options, one argument per NUL-separated piece. Besides not
// crashing: what passes keeps the rules between options.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) args.emplace_back();
        else args.back().push_back(static_cast<char>(data[i]));
    }
    hc::app::Options o;
    try {
        o = hc::app::parseOptions(args);
    } catch (const std::invalid_argument&) {
        return 0;
    }
    if (!o.script.empty() && !o.headless) std::abort();
    if (o.monkey && (!o.headless || *o.monkey < 1 || *o.monkey > hc::app::kMaxMonkeySteps)) std::abort();
    return 0;
}
