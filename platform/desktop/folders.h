// The desktop's own folders, as SDL finds them.
#pragma once

#include <string>

namespace hc::platform::desktop {

// The folder the binary lies in, or empty when SDL cannot tell.
std::string binaryDir();

// The player's folder for the game's progress (made if missing), or "." when
// SDL cannot make one.
std::string prefDir(const char* org, const char* app);

}  // namespace hc::platform::desktop
