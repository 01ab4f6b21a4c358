/*
 * Asks fontconfig for a font file by family and weight, and turns the answer into a path, a face
 * index and a bold flag. Both public functions prepare the error text first, load a configuration,
 * and pass it to one shared lookup that refuses a substituted family. The configuration lives only
 * as long as the lookups, so nothing returned may point into it.
 */
#include "platform/desktop/fonts.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <stdexcept>
#include <strings.h>

namespace hc::platform::desktop {

namespace {

struct ConfigDeleter {
    void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};

// Compares without regard to case and tries index 0, 1, 2 and so on until fontconfig has no
// further name, so a match under a secondary name still counts.
bool hasFamily(FcPattern* font, const std::string& family) {
    FcChar8* name = nullptr;
    // A face may carry several family names (localised ones too).
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        if (strcasecmp(reinterpret_cast<const char*>(name), family.c_str()) == 0) return true;
    }
    return false;
}

using ConfigPtr = std::unique_ptr<FcConfig, ConfigDeleter>;

// A private configuration keeps fontconfig's global state out of the game.
ConfigPtr loadConfig(const std::string& missing) {
    ConfigPtr config(FcInitLoadConfigAndFonts());
    if (!config) throw std::runtime_error("fontconfig could not load its configuration; " + missing);
    return config;
}

std::string missingMessage(const std::string& family, const std::string& debianPackage) {
    return "font \"" + family + "\" not found (install the Debian package " + debianPackage + ")";
}

FontFile findFontIn(FcConfig* config, const std::string& family, bool bold, const std::string& missing) {
    std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    // Both substitutions must run before the match: the first applies the configuration's rules,
    // the second fills in properties still unset.
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());

    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcPattern, PatternDeleter> match(FcFontMatch(config, pattern.get(), &result));
    if (!match || result != FcResultMatch || !hasFamily(match.get(), family)) {
        throw std::runtime_error(missing);
    }

    FontFile out;
    FcChar8* file = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || !file) {
        throw std::runtime_error(missing + ": fontconfig gave no file");
    }
    // The string belongs to the match pattern, which is destroyed on return, so it is copied here.
    out.path = reinterpret_cast<const char*>(file);
    // When the pattern has no index, the 0 set by FontFile stays.
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &out.index);
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &weight);
    // Judged by the face found, not the one asked for: a bold request answered with a regular face
    // gives false, and Rasteriser::font then synthesises the bold.
    out.bold = weight >= FC_WEIGHT_DEMIBOLD;
    return out;
}

}  // namespace

FontFile findFont(const std::string& family, bool bold, const std::string& debianPackage) {
    const std::string missing = missingMessage(family, debianPackage);
    ConfigPtr config = loadConfig(missing);
    return findFontIn(config.get(), family, bold, missing);
}

const GameFonts& gameFonts() {
    // Initialised once, even with several threads calling; if a lookup throws, the next call tries
    // again.
    static const GameFonts fonts = [] {
        // One configuration for all three: loading it is most of the cost.
        const std::string cjk = missingMessage("Noto Sans CJK JP", "fonts-noto-cjk");
        const std::string emoji = missingMessage("Noto Color Emoji", "fonts-noto-color-emoji");
        ConfigPtr config = loadConfig(cjk);
        GameFonts f;
        f.text = findFontIn(config.get(), "Noto Sans CJK JP", false, cjk);
        f.textBold = findFontIn(config.get(), "Noto Sans CJK JP", true, cjk);
        f.emoji = findFontIn(config.get(), "Noto Color Emoji", false, emoji);
        return f;
    }();
    return fonts;
}

}  // namespace hc::platform::desktop
