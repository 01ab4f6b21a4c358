// What the browser tells about the device, in the game's terms.
#pragma once

#include <string>

namespace hc::platform::web {

// "Android", "iOS" or "Web", from the user agent string. iPadOS that poses as
// a Mac is told by its touch points (`maxTouchPoints`).
std::string manufacturerFromUserAgent(const std::string& userAgent, int maxTouchPoints);

// The language code of a BCP 47 tag ("ja-JP" -> "ja", "zh_Hant" -> "zh"),
// lower case; "en" when the tag has none.
std::string languageFromTag(const std::string& tag);

// Whether an address may be opened in a new tab: http or https with a host,
// no spaces or control characters.
bool openableUrl(const std::string& url);

// Whether an address may be fetched: https with a host, nothing else.
bool fetchableUrl(const std::string& url);

}  // namespace hc::platform::web
