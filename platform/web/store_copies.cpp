#include "platform/web/store_copies.h"

#include <algorithm>
#include <optional>

#include "platform/file_store.h"

namespace hc::platform::web {

namespace {

// A whole decimal number's sign and digits without leading zeros; nothing
// for anything else. Spaces and tabs around it are allowed, as the shell reads them.
struct Whole {
    bool negative = false;
    std::string_view digits;
};

std::optional<Whole> wholeNumber(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::nullopt;
    s = s.substr(first, s.find_last_not_of(" \t") - first + 1);
    Whole w;
    if (s[0] == '-' || s[0] == '+') {
        w.negative = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty() || s.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    s.remove_prefix(std::min(s.find_first_not_of('0'), s.size() - 1));
    if (s == "0") w.negative = false;
    w.digits = s;
    return w;
}

bool less(const Whole& a, const Whole& b) {
    if (a.negative != b.negative) return a.negative;
    const bool shorter = a.digits.size() != b.digits.size() ? a.digits.size() < b.digits.size() : a.digits < b.digits;
    const bool equal = a.digits == b.digits;
    return a.negative ? !shorter && !equal : shorter;
}

}  // namespace

StoreValues readStoreCopy(std::string_view text) {
    StoreValues out;
    for (auto& [key, value] : parseStoreText(text))
        if (storeText({{key, value}})) out.emplace(key, value);
    return out;
}

StoreValues joinStoreCopies(const StoreValues& first, const StoreValues& second) {
    StoreValues out = first;
    for (const auto& [key, value] : second) {
        auto it = out.find(key);
        if (it == out.end()) {
            out.emplace(key, value);
            continue;
        }
        const auto mine = wholeNumber(it->second), theirs = wholeNumber(value);
        if (theirs && (!mine || less(*mine, *theirs))) it->second = value;
    }
    return out;
}

}  // namespace hc::platform::web
