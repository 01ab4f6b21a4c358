// A browser keeps each store twice, in localStorage and in IndexedDB, and
// either can be lost on its own (cleared by the player, evicted by the
// browser). These rules read one copy and join two.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace hc::platform::web {

using StoreValues = std::map<std::string, std::string>;

// One copy's text as the desktop reads its file (one bad line costs only
// itself), without a value the store could not write back: such a value
// would make every later save fail.
StoreValues readStoreCopy(std::string_view text);

// Both copies as one: every key either holds. Where both hold a key, the
// higher whole number wins (a number beats a non-number), so progress kept
// by one copy alone is never lowered by the other; otherwise `first` wins.
StoreValues joinStoreCopies(const StoreValues& first, const StoreValues& second);

}  // namespace hc::platform::web
