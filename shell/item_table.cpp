#include "shell/item_table.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

namespace hc::shell {

namespace {

using nlohmann::json;

[[noreturn]] void fail(const std::string& file, const std::string& place, const std::string& fault) {
    throw std::runtime_error(file + ": " + (place.empty() ? "" : place + ": ") + fault);
}

std::string rowPlace(std::size_t index, const json& row) {
    std::string place = "items[" + std::to_string(index) + "]";
    if (row.is_object() && row.contains("id") && row["id"].is_number_integer())
        place += " (id " + std::to_string(row["id"].get<long long>()) + ")";
    return place;
}

std::string text(const json& row, const char* key, const std::string& file, const std::string& place) {
    if (!row.contains(key)) fail(file, place, std::string("'") + key + "' is missing");
    if (!row[key].is_string()) fail(file, place, std::string("'") + key + "' must be a string");
    return row[key].get<std::string>();
}

bool isKey(const std::string& k) {
    return !k.empty() && std::islower(static_cast<unsigned char>(k[0])) &&
           std::all_of(k.begin(), k.end(), [](unsigned char c) { return std::islower(c) || std::isdigit(c) || c == '_'; });
}

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// A look-alike key: a tint of strength 00 draws nothing, so it counts as no tint.
std::string lookKey(const ItemDef& d) {
    std::string tint;
    if (d.tint) {
        tint = *d.tint;
        std::transform(tint.begin(), tint.end(), tint.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (tint.substr(7) == "00") tint.clear();
    }
    if (!d.svg.empty()) return "svg\n" + d.svg;
    return d.emoji + '\n' + tint + '\n' + d.overlay;
}

std::string idList(const std::vector<int>& ids) {
    std::ostringstream out;
    for (std::size_t i = 0; i < ids.size(); ++i) out << (i ? ", " : "") << ids[i];
    return out.str();
}

}  // namespace

std::size_t codePointCount(const std::string& utf8) {
    return static_cast<std::size_t>(std::count_if(
        utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::filesystem::path overlayDir(const std::string& tablePath) {
    return std::filesystem::path(tablePath).parent_path() / "pictures" / "overlays";
}

std::filesystem::path itemPictureDir(const std::string& tablePath) {
    return std::filesystem::path(tablePath).parent_path() / "pictures" / "items";
}

std::vector<ItemDef> loadItemTable(const std::string& path) {
    platform::InputFile f = platform::readInputFile(path, platform::FileKind::ItemTable);
    if (!f) throw std::runtime_error(f.error);
    return parseItemTable(f.bytes, path);
}

std::vector<ItemDef> parseItemTable(const std::string& tableText, const std::string& path) {
    json root;
    try {
        root = json::parse(tableText);  // also rejects malformed UTF-8
    } catch (const json::exception& e) {  // malformed, or a number too large for a double
        fail(path, "", std::string("not valid JSON: ") + e.what());
    }
    if (!root.is_object() || !root.contains("items") || !root["items"].is_array())
        fail(path, "", "the top level must be an object with an 'items' array");

    const json& rows = root["items"];
    const std::filesystem::path overlays = overlayDir(path);
    std::vector<ItemDef> defs;
    std::map<int, std::size_t> indexOfId;
    std::map<std::string, std::size_t> indexOfLook;
    std::map<std::string, std::size_t> indexOfKey;
    int sameAsName = 0;

    for (std::size_t i = 0; i < rows.size(); ++i) {
        const json& row = rows[i];
        const std::string place = rowPlace(i, row);
        if (!row.is_object()) fail(path, place, "a row must be an object");
        for (const auto& [key, value] : row.items()) {
            static const std::set<std::string> known{"id",      "key",     "name_jp", "info_jp",
                                                     "name_en", "info_en", "emoji",   "tint", "overlay", "svg"};
            if (!known.count(key)) fail(path, place, "unknown key '" + key + "'");
        }

        ItemDef d;
        if (!row.contains("id") || !row["id"].is_number_integer())
            fail(path, place, "'id' must be an integer");
        const long long id = row["id"].get<long long>();
        if (id < 1 || id > kItemCount)
            fail(path, place, "id " + std::to_string(id) + " is outside 1.." + std::to_string(kItemCount));
        d.id = static_cast<int>(id);
        if (auto [it, fresh] = indexOfId.try_emplace(d.id, i); !fresh)
            fail(path, place, "id " + std::to_string(d.id) + " is already used by items[" +
                                  std::to_string(it->second) + "]");

        d.key = text(row, "key", path, place);
        if (!isKey(d.key)) fail(path, place, "key '" + d.key + "' must be lower-case letters, digits and '_'");
        if (auto [it, fresh] = indexOfKey.try_emplace(d.key, i); !fresh)
            fail(path, place, "key '" + d.key + "' is already used by " + rowPlace(it->second, rows[it->second]));

        d.name_jp = text(row, "name_jp", path, place);
        if (d.name_jp.empty()) fail(path, place, "name_jp is empty");
        // A description is one line of the info panel.
        auto description = [&](const char* key, int maxChars) {
            std::string t = text(row, key, path, place);
            const std::size_t chars = codePointCount(t);
            if (chars < 1 || chars > static_cast<std::size_t>(maxChars))
                fail(path, place, std::string(key) + " has " + std::to_string(chars) + " characters, 1 to " +
                                      std::to_string(maxChars) + " allowed");
            return t;
        };
        d.info_jp = description("info_jp", kInfoMaxChars);
        if (d.info_jp == d.name_jp) ++sameAsName;

        // The English set: the same two texts for players who do not read Japanese.
        d.name_en = text(row, "name_en", path, place);
        if (d.name_en.empty()) fail(path, place, "name_en is missing or empty");
        d.info_en = description("info_en", kInfoEnMaxChars);

        if (row.contains("svg")) {
            // An own picture replaces the glyph and all that dresses it.
            for (const char* k : {"emoji", "tint", "overlay"})
                if (row.contains(k)) fail(path, place, std::string("an item with an 'svg' has no '") + k + "'");
            d.svg = text(row, "svg", path, place);
            const std::filesystem::path name(d.svg);
            if (d.svg.empty() || name.has_parent_path() || name.extension() != ".svg")
                fail(path, place, "svg '" + d.svg + "' must be a plain .svg file name");
            const auto file = itemPictureDir(path) / name;
            if (!std::filesystem::is_regular_file(file)) fail(path, place, "svg file " + file.string() + " does not exist");
        } else {
            // One code point only: SDL2_ttf draws glyph by glyph, so a ZWJ sequence, a
            // skin tone or a variation selector would come out as several pictures.
            d.emoji = text(row, "emoji", path, place);
            if (codePointCount(d.emoji) != 1 || static_cast<unsigned char>(d.emoji[0]) < 0x80)
                fail(path, place, "emoji '" + d.emoji + "' must be exactly one emoji code point");
        }

        if (row.contains("tint")) {
            const std::string tint = text(row, "tint", path, place);
            if (tint.size() != 9 || tint[0] != '#' || !std::all_of(tint.begin() + 1, tint.end(), isHex))
                fail(path, place, "tint '" + tint + "' must be #rrggbbaa");
            d.tint = tint;
        }

        if (row.contains("overlay")) {
            d.overlay = text(row, "overlay", path, place);
            const std::filesystem::path name(d.overlay);
            if (d.overlay.empty() || name.has_parent_path() || name.extension() != ".svg")
                fail(path, place, "overlay '" + d.overlay + "' must be a plain .svg file name");
            if (!std::filesystem::is_regular_file(overlays / name))
                fail(path, place, "overlay file " + (overlays / name).string() + " does not exist");
        }

        if (auto [it, fresh] = indexOfLook.try_emplace(lookKey(d), i); !fresh)
            fail(path, place, "looks the same as " + rowPlace(it->second, rows[it->second]) +
                                  " (same emoji, tint and overlay)");
        defs.push_back(std::move(d));
    }

    std::vector<int> missing;
    for (int id = 1; id <= kItemCount; ++id)
        if (!indexOfId.count(id)) missing.push_back(id);
    if (!missing.empty()) fail(path, "", "missing item id(s) " + idList(missing));
    if (sameAsName != kInfoSameAsName)
        fail(path, "", std::to_string(sameAsName) + " rows have info_jp equal to name_jp, " +
                           std::to_string(kInfoSameAsName) + " expected");

    std::sort(defs.begin(), defs.end(), [](const ItemDef& a, const ItemDef& b) { return a.id < b.id; });
    return defs;
}

}  // namespace hc::shell
