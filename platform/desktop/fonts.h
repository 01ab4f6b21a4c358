// Finding the game's two fonts on the machine through fontconfig.
#pragma once

#include <string>

namespace hc::platform::desktop {

struct FontFile {
    std::string path;
    int index = 0;       // face inside a collection (.ttc)
    bool bold = false;   // the face itself is bold (otherwise bold is synthesised)
};

// Looks up `family` (bold or regular face). Fontconfig quietly substitutes
// another family when the asked one is absent, so the match is checked; a
// missing family throws std::runtime_error naming it and `debianPackage`.
FontFile findFont(const std::string& family, bool bold, const std::string& debianPackage);

struct GameFonts {
    FontFile text;       // Noto Sans CJK JP
    FontFile textBold;
    FontFile emoji;      // Noto Color Emoji
};

// Looks the fonts up once per run and remembers them.
const GameFonts& gameFonts();

}  // namespace hc::platform::desktop
