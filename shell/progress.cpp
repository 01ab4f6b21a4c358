#include "shell/progress.h"

#include <algorithm>
#include <map>

namespace hc::shell {

std::optional<int> Progress::parse(const std::string& text, int lastStage) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::nullopt;
    const auto last = text.find_last_not_of(" \t");
    std::string_view digits(text.data() + first, last - first + 1);
    const bool negative = digits[0] == '-';
    if (digits[0] == '-' || digits[0] == '+') digits.remove_prefix(1);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    if (negative) return 0;
    // Decimal, so leading zeros say nothing ("00012" is 12).
    while (digits.size() > 1 && digits[0] == '0') digits.remove_prefix(1);
    // Past two digits and a bit, any value is beyond the last stage.
    if (digits.size() > 4) return lastStage;
    return std::min(std::stoi(std::string(digits)), lastStage);
}

void Progress::load() {
    try {
        if (auto stored = store_.read(kStoreName)) {
            auto it = stored->find(kKey);
            if (it != stored->end())
                if (auto v = parse(it->second, lastStage_)) clear_stage = std::max(clear_stage, *v);
        }
    } catch (...) {
        // Unreadable progress reads as a first run.
    }
}

void Progress::cleared(int stage) {
    if (stage >= clear_stage) {
        clear_stage = stage;
        saving_->unsaved = true;
    }
    if (saving_->unsaved) save(false);
}

void Progress::flush() {
    try {
        store_.settle();
    } catch (...) {
    }
    if (saving_->unsaved) save(true);
}

void Progress::save(bool wait) {
    try {
        auto values = store_.read(kStoreName).value_or(std::map<std::string, std::string>{});
        // What another run stored meanwhile is kept if it is higher.
        if (auto it = values.find(kKey); it != values.end())
            if (auto v = parse(it->second, lastStage_)) clear_stage = std::max(clear_stage, *v);
        values[kKey] = std::to_string(clear_stage);
        if (wait) {
            ++saving_->newest;
            saving_->unsaved = !store_.write(kStoreName, values);
            return;
        }
        const int mine = ++saving_->newest;
        store_.writeSoon(kStoreName, values, [saving = saving_, mine](bool ok) {
            if (mine == saving->newest) saving->unsaved = !ok;
        });
    } catch (...) {
        saving_->unsaved = true;
    }
}

}  // namespace hc::shell
