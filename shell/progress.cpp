#include "shell/progress.h"

#include <map>
#include <string>

namespace hc::shell {

void Progress::load() {
    try {
        if (auto stored = store_.read(kStoreName)) {
            auto it = stored->find(kKey);
            if (it != stored->end()) {
                std::size_t used = 0;
                const int v = std::stoi(it->second, &used);
                if (used == it->second.size() && v >= 0) clear_stage = v;
            }
        }
    } catch (...) {
        // Unreadable progress reads as a first run.
    }
}

void Progress::cleared(int stage) {
    if (clear_stage > stage) return;
    try {
        auto values = store_.read(kStoreName).value_or(std::map<std::string, std::string>{});
        values[kKey] = std::to_string(stage);
        store_.write(kStoreName, values);
    } catch (...) {
        // A store that fails to write still lets the player go on.
    }
    clear_stage = stage;
}

}  // namespace hc::shell
