// Form-encoded variables (`name=value&name=value`), the format of the ad
// configuration file on the host.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace hc::platform {

// Decodes `body` into its variables. Names and values are percent-decoded and
// `+` reads as a space; values are kept byte for byte otherwise (no trimming:
// "true " is not "true"), and the bytes need not be UTF-8. Empty pairs (`&&`, a
// trailing `&`) are skipped; a value may hold further `=` signs. When a name
// comes twice, the later value wins. Returns nothing for a non-empty pair
// without `=`, a `%` not followed by two hex digits, or an empty name.
std::optional<std::map<std::string, std::string>> decodeUrlEncoded(std::string_view body);

// The inverse: letters, digits and `-._~` as they are, space as `+`, every
// other byte as `%XX`. decodeUrlEncoded(encodeUrlEncoded(m)) == m for any map
// without an empty name.
std::string encodeUrlEncoded(const std::map<std::string, std::string>& vars);

}  // namespace hc::platform
