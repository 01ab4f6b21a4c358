// The item catalogue as authored data: the 96 rows of assets/items.json, each with
// its two Japanese texts, their English pair and its picture: one emoji glyph
// with an optional tint and overlay SVG, or, where no glyph plainly shows the
// item, an SVG of its own. The setup frame builds its ItemRecords from these rows.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/input_file.h"

namespace hc::shell {

inline constexpr int kItemCount = 96;
inline constexpr int kInfoMaxChars = 25;    // code points; the info panel holds one line
inline constexpr int kInfoEnMaxChars = 32;  // the English line, drawn smaller to fit
inline constexpr int kInfoSameAsName = 46;  // rows whose description is just the name

struct ItemDef {
    int id = 0;
    std::string key;  // how stage tables name the item: lower-case words joined by '_'
    std::string name_jp, info_jp, emoji;  // emoji: exactly one code point, UTF-8
    std::string name_en, info_en;         // the English text set
    std::optional<std::string> tint;      // "#rrggbbaa", aa = strength
    std::string overlay;                  // file name under pictures/overlays/, or empty
    std::string svg;                      // file name under pictures/items/ (then no emoji, tint, overlay)
};

// Reads and checks the whole table. Returns the rows in id order (row i has id i + 1).
// Throws std::runtime_error naming the file, the row ("items[12] (id 13)") and the
// fault; nothing is returned from a table with any fault in it.
std::vector<ItemDef> loadItemTable(const std::string& path);
// The same checks on the table's text; `path` names it and places its overlays.
std::vector<ItemDef> parseItemTable(const std::string& text, const std::string& path);
inline constexpr std::size_t kMaxItemTableBytes = platform::maxBytes(platform::FileKind::ItemTable);

// Where the overlays of the table at `tablePath` live: <table dir>/pictures/overlays.
std::filesystem::path overlayDir(const std::string& tablePath);
// Where the items' own pictures live: <table dir>/pictures/items.
std::filesystem::path itemPictureDir(const std::string& tablePath);

// Number of Unicode code points in well-formed UTF-8 text.
std::size_t codePointCount(const std::string& utf8);

}  // namespace hc::shell
