/*
 * Runs loadItemTable on the shipped items.json and on scratch tables, and checks the shipped
 * pictures and glyphs themselves. A scratch case takes the valid table from validTable, turns it
 * into file text, writes that into a TableDir of its own and loads it, so no case sees another's
 * files. The loader reports a fault by throwing; loadError turns that into text, in which the test
 * looks for the path, the row and the reason. Glyphs are checked by reading the emoji font's
 * character map with FontCmap, which needs no font library.
 */
#include "shell/item_table.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>

namespace hc::shell {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The picture folders are derived from this path by overlayDir and itemPictureDir, so table and
// pictures must stay together under the asset folder.
const std::string kShippedTable = std::string(HC_ASSET_DIR) + "/items.json";
const char* kEmojiFont = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";

// Encodes one code point as UTF-8: the first byte tells the length, and each later byte carries
// six bits under the prefix 10. For example 0x1F34C gives F0 9F 8D 8C. Surrogates and values above
// 0x10FFFF are not checked, so callers must pass real code points.
std::string utf8(std::uint32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // Three bytes hold 4 + 6 + 6 bits: 0x200D splits into 2, 0 and 0x0D and gives E2 80 8D.
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

// The reverse of utf8 for the first character; the rest of the string is ignored. The text must be
// well formed, because continuation bytes are not checked. An empty string gives 0, since s[0] is
// then the terminating null.
std::uint32_t firstCodePoint(const std::string& s) {
    // Goes through unsigned char because a signed char would extend its sign: 0xE3 would become
    // 0xFFFFFFE3 and take the four-byte branch instead of the three-byte one.
    const auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(s[i])); };
    if (b(0) < 0x80) return b(0);
    if (b(0) < 0xE0) return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    if (b(0) < 0xF0) return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
}

// Repeats a whole string, since std::string's fill constructor repeats one byte only and a
// Japanese character takes three. 25 times "あ" is 75 bytes but 25 characters, which shows that the
// length limit counts characters.
std::string repeatJp(const std::string& ch, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += ch;
    return s;
}

// A scratch folder laid out like assets/: the table plus pictures/overlays/.
class TableDir {
public:
    // The random number in the name keeps test processes that run at the same time out of each
    // other's folder.
    TableDir() {
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("hc_items_" + std::to_string(rd()));
        fs::create_directories(dir_ / "pictures" / "overlays");
        fs::create_directories(dir_ / "pictures" / "items");
        // The a.png file really exists, so the case that names it can fail only for its extension.
        // The stub content is enough, as tables that point to a.svg are expected to load. Each
        // stream is a temporary, closed at the end of its statement.
        for (const char* f : {"a.svg", "b.svg", "a.png"}) std::ofstream(dir_ / "pictures" / "overlays" / f) << "<svg/>";
        std::ofstream(dir_ / "pictures" / "items" / "p.svg") << "<svg/>";
    }
    ~TableDir() { fs::remove_all(dir_); }
    // Replaces the folder's items.json and returns its path. The stream is a temporary, so the
    // text is flushed and closed before the loader opens the file; binary mode keeps the bytes
    // exactly as given.
    std::string write(const std::string& text) const {
        const std::string path = (dir_ / "items.json").string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Names the table without creating it; before any write it is the path of an absent file,
    // which MissingFileIsNamed relies on.
    std::string path() const { return (dir_ / "items.json").string(); }

private:
    fs::path dir_;
};

// 96 well-formed rows: the first 46 repeat their name, each has its own glyph.
json validTable() {
    json rows = json::array();
    for (int id = 1; id <= kItemCount; ++id) {
        const std::string name = "品物" + std::to_string(id);
        // Ids start at 1, so the row at index 60 has id 61; the cases below edit by index and
        // expect messages that give both. The glyphs run from 0x1F401 to 0x1F460 without a repeat,
        // so two rows look alike only where a case makes them.
        rows.push_back({{"id", id},
                        {"key", "item_" + std::to_string(id)},
                        {"name_jp", name},
                        {"info_jp", id <= kInfoSameAsName ? name : "説明" + std::to_string(id)},
                        {"name_en", "Thing " + std::to_string(id)},
                        {"info_en", "About thing " + std::to_string(id)},
                        {"emoji", utf8(0x1F400 + id)}});
    }
    // Only the first row carries the optional fields, so one table shows them both present and
    // absent.
    rows[0]["tint"] = "#6b4a1e80";
    rows[0]["overlay"] = "a.svg";
    return {{"items", rows}};
}

// Returns the loader's message, or an empty string when the table loaded. Only std::runtime_error
// is caught; an exception of another kind escapes and fails the calling test.
std::string loadError(const std::string& path) {
    try {
        loadItemTable(path);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

TEST(ItemTable, ShippedTableLoadsInIdOrder) {
    const auto items = loadItemTable(kShippedTable);
    ASSERT_EQ(items.size(), static_cast<std::size_t>(kItemCount));
    int same = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].id, static_cast<int>(i) + 1);
        // The comparison adds 1 for each row whose description equals its name, and the total must
        // be exactly kInfoSameAsName.
        same += items[i].info_jp == items[i].name_jp;
    }
    EXPECT_EQ(same, kInfoSameAsName);
}

// Both text sets tell the player the same things: where the Japanese
// description is just the name, so is the English one, and the other way round.
TEST(ItemTable, ShippedEnglishTextsPairTheJapaneseOnes) {
    const auto items = loadItemTable(kShippedTable);
    std::set<std::string> names;
    for (const auto& d : items) {
        EXPECT_EQ(d.info_en == d.name_en, d.info_jp == d.name_jp) << "item " << d.id << ": " << d.name_en;
        // insert reports false in second when the name was already in the set, so the later of two
        // equal names is the one reported.
        EXPECT_TRUE(names.insert(d.name_en).second) << "item " << d.id << " shares its English name " << d.name_en;
        // A byte below 0x80 is ASCII, whereas Japanese text starts with a byte of 0xC0 or more, so
        // this catches Japanese left in an English field. An empty text would pass, as [0] is then
        // the null, but the loader refuses an empty name_en.
        EXPECT_LT(static_cast<unsigned char>(d.name_en[0]), 0x80) << "item " << d.id << " has no English name";
        EXPECT_LT(static_cast<unsigned char>(d.info_en[0]), 0x80) << "item " << d.id << " has no English description";
    }
}

// Covers one direction only, files that no item names. The other direction, items that name a file
// which is not there, is the loader's own check and is tried in BrokenTablesNameTheFault.
TEST(ItemTable, EveryOverlayAndItemPictureIsUsedAndDrawableByNanosvg) {
    const auto items = loadItemTable(kShippedTable);
    std::set<std::string> used;
    for (const auto& d : items) {
        // The folder is part of the entry, so a picture in overlays/ does not count as used
        // because an item picture has the same file name. The prefix must match the parent folder
        // name put together for each file below.
        if (!d.overlay.empty()) used.insert("overlays/" + d.overlay);
        if (!d.svg.empty()) used.insert("items/" + d.svg);
    }

    // nanosvg silently drops these, so a picture using them would look wrong in game.
    const char* unsupported[] = {"<text", "<use", "<image", "<filter", "filter=", "<clipPath",
                                 "clip-path", "<mask", "mask=", "<style", "<pattern", "href"};
    std::vector<fs::path> files;
    for (const auto& dir : {overlayDir(kShippedTable), itemPictureDir(kShippedTable)})
        for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path());
    for (const auto& file : files) {
        const std::string name = file.parent_path().filename().string() + "/" + file.filename().string();
        EXPECT_TRUE(used.count(name)) << name << " is not used by any item";
        std::ifstream in(file);
        std::stringstream buf;
        buf << in.rdbuf();
        const std::string svg = buf.str();
        // Searched as plain text, so a picture has to write the attribute exactly like this, with
        // double quotes and single spaces.
        EXPECT_NE(svg.find("viewBox=\"0 0 64 64\""), std::string::npos) << name << " is not drawn on the 64x64 item box";
        // Also plain substrings: "<text" finds the tag whatever attributes follow it, and "href"
        // finds the xlink:href form as well.
        for (const char* bad : unsupported) EXPECT_EQ(svg.find(bad), std::string::npos) << name << " uses " << bad;
    }
}

// One way to build a table file. Cases that must load leave expect empty and are checked by the
// loaded rows instead.
struct Case {
    const char* what;
    std::function<std::string(json)> make;  // valid table in, file text out
    std::vector<std::string> expect;        // pieces the error message must contain
};

// Turns an in-place change into a Case::make function. The table arrives by value, so the change
// stays within the case, and f is captured by copy because the returned function outlives this
// call.
std::function<std::string(json)> edit(std::function<void(json&)> f) {
    return [f](json t) {
        f(t);
        return t.dump();
    };
}

TEST(ItemTable, EdgesThatMustLoad) {
    const std::vector<Case> cases = {
        {"25-character Japanese description", edit([](json& t) { t["items"][60]["info_jp"] = repeatJp("あ", 25); }), {}},
        {"1-character description", edit([](json& t) { t["items"][60]["info_jp"] = "実"; }), {}},
        {"upper-case tint", edit([](json& t) { t["items"][5]["tint"] = "#AABBCCDD"; }), {}},
        {"same glyph, told apart by tint", edit([](json& t) {
             // Index 7 takes the glyph of index 2, so without the tint the loader would report ids
             // 8 and 3 as looking the same.
             t["items"][7]["emoji"] = t["items"][2]["emoji"];
             t["items"][7]["tint"] = "#ff000080";
         }), {}},
        {"same glyph, told apart by overlay", edit([](json& t) {
             t["items"][7]["emoji"] = t["items"][2]["emoji"];
             t["items"][7]["overlay"] = "b.svg";
         }), {}},
        {"32-character English description", edit([](json& t) { t["items"][60]["info_en"] = std::string(32, 'a'); }), {}},
        {"an own picture instead of a glyph", edit([](json& t) {
             // The glyph has to go, since a row with both an svg and an emoji is refused.
             t["items"][3].erase("emoji");
             t["items"][3]["svg"] = "p.svg";
         }), {}},
        {"rows in any order", edit([](json& t) { std::swap(t["items"][0], t["items"][95]); }), {}},
    };
    for (const auto& c : cases) {
        TableDir dir;
        // Declared outside EXPECT_NO_THROW, whose statement has a scope of its own. If loading
        // throws, the vector stays empty and the size assertion stops the test before front() and
        // back() would touch it.
        std::vector<ItemDef> items;
        EXPECT_NO_THROW(items = loadItemTable(dir.write(c.make(validTable())))) << c.what;
        ASSERT_EQ(items.size(), static_cast<std::size_t>(kItemCount)) << c.what;
        // The ends are checked because of the case that swaps the first and last rows: its file
        // starts with id 96, yet the result must start with id 1.
        EXPECT_EQ(items.front().id, 1) << c.what;
        EXPECT_EQ(items.back().id, kItemCount) << c.what;
    }
}

TEST(ItemTable, FixtureRowsKeepTheirFields) {
    TableDir dir;
    const auto items = loadItemTable(dir.write(validTable().dump()));
    EXPECT_EQ(items[0].tint, std::optional<std::string>("#6b4a1e80"));
    EXPECT_EQ(items[0].overlay, "a.svg");
    // An absent tint is an empty optional, but an absent overlay is an empty string, so callers
    // test the two in different ways.
    EXPECT_EQ(items[1].tint, std::nullopt);
    EXPECT_EQ(items[1].overlay, "");
    // Index 60 lies beyond the 46 rows that repeat their name, so here a mix-up of name and
    // description would show.
    EXPECT_EQ(items[60].info_jp, "説明61");
    EXPECT_EQ(items[60].name_en, "Thing 61");
    EXPECT_EQ(items[60].info_en, "About thing 61");
    EXPECT_EQ(items[60].emoji, utf8(0x1F400 + 61));
}

// A message names a row by its position in the file, counted from 0, and adds the id once that
// could be read as an integer: "items[10] (id 3)", but just "items[4]:" when the id is missing or
// is text.
TEST(ItemTable, BrokenTablesNameTheFault) {
    const std::vector<Case> cases = {
        {"truncated JSON", [](json) { return std::string("{\"items\": [ {\"id\": 1, "); }, {"not valid JSON"}},
        {"malformed UTF-8", [](json t) {
             // The broken bytes are put in after dumping, because dump() itself throws on invalid
             // UTF-8. E3 81 is the start of a three-byte character whose last byte is cut off.
             t["items"][0]["name_jp"] = "@@";
             std::string s = t.dump();
             s.replace(s.find("@@"), 2, "\xE3\x81");
             return s;
         }, {"not valid JSON"}},
        {"a number past any double", [](json) { return std::string("{\"items\": [ {\"id\": 1e3080} ]}"); },
         {"not valid JSON", "number overflow"}},
        {"no items array", [](json) { return std::string("{\"rows\": []}"); }, {"'items' array"}},
        {"row not an object", edit([](json& t) { t["items"][3] = 5; }), {"items[3]:", "must be an object"}},
        {"id missing", edit([](json& t) { t["items"][4].erase("id"); }), {"items[4]:", "'id' must be an integer"}},
        {"id as text", edit([](json& t) { t["items"][4]["id"] = "5"; }), {"items[4]:", "'id' must be an integer"}},
        {"id 0", edit([](json& t) { t["items"][0]["id"] = 0; }), {"items[0] (id 0)", "outside 1..96"}},
        {"id 97", edit([](json& t) { t["items"][95]["id"] = 97; }), {"items[95] (id 97)", "outside 1..96"}},
        {"duplicate id", edit([](json& t) { t["items"][10]["id"] = 3; }), {"items[10] (id 3)", "already used by items[2]"}},
        {"a row short", edit([](json& t) { t["items"].erase(40); }), {"missing item id(s) 41"}},
        {"description too long", edit([](json& t) { t["items"][60]["info_jp"] = repeatJp("あ", 26); }),
         {"items[60] (id 61)", "info_jp has 26 characters"}},
        {"description empty", edit([](json& t) { t["items"][60]["info_jp"] = ""; }), {"items[60] (id 61)", "0 characters"}},
        {"name empty", edit([](json& t) { t["items"][8]["name_jp"] = ""; }), {"items[8] (id 9)", "name_jp is empty"}},
        {"name missing", edit([](json& t) { t["items"][8].erase("name_jp"); }), {"items[8] (id 9)", "'name_jp' is missing"}},
        {"English name missing", edit([](json& t) { t["items"][8].erase("name_en"); }),
         {"items[8] (id 9)", "'name_en' is missing"}},
        {"English name empty", edit([](json& t) { t["items"][8]["name_en"] = ""; }), {"items[8] (id 9)", "name_en"}},
        {"English description missing", edit([](json& t) { t["items"][8].erase("info_en"); }),
         {"items[8] (id 9)", "'info_en' is missing"}},
        {"English description too long", edit([](json& t) { t["items"][8]["info_en"] = std::string(33, 'a'); }),
         {"items[8] (id 9)", "info_en has 33 characters"}},
        {"one repeat too few", edit([](json& t) { t["items"][0]["info_jp"] = "別の説明"; }), {"45 rows", "46 expected"}},
        {"one repeat too many", edit([](json& t) { t["items"][50]["info_jp"] = t["items"][50]["name_jp"]; }),
         {"47 rows", "46 expected"}},
        {"tint without strength", edit([](json& t) { t["items"][5]["tint"] = "#112233"; }), {"items[5] (id 6)", "#rrggbbaa"}},
        {"tint not hex", edit([](json& t) { t["items"][5]["tint"] = "#11223g44"; }), {"items[5] (id 6)", "#rrggbbaa"}},
        {"tint as number", edit([](json& t) { t["items"][5]["tint"] = 5; }), {"items[5] (id 6)", "'tint' must be a string"}},
        {"overlay file absent", edit([](json& t) { t["items"][5]["overlay"] = "nothere.svg"; }),
         {"items[5] (id 6)", "nothere.svg does not exist"}},
        {"overlay outside the folder", edit([](json& t) { t["items"][5]["overlay"] = "../a.svg"; }),
         {"items[5] (id 6)", "plain .svg file name"}},
        {"overlay not an SVG", edit([](json& t) { t["items"][5]["overlay"] = "a.png"; }), {"items[5] (id 6)", "plain .svg"}},
        {"two rows look alike", edit([](json& t) { t["items"][7]["emoji"] = t["items"][2]["emoji"]; }),
         {"items[7] (id 8)", "looks the same as items[2] (id 3)"}},
        {"a zero-strength tint tells nothing apart", edit([](json& t) {
             // The last two tint digits are its strength. At 00 the red does not show, so the row
             // still equals index 2; at 80, in EdgesThatMustLoad, the same colour tells them
             // apart.
             t["items"][7]["emoji"] = t["items"][2]["emoji"];
             t["items"][7]["tint"] = "#ff000000";
         }), {"items[7] (id 8)", "looks the same as items[2] (id 3)"}},
        {"ZWJ sequence", edit([](json& t) { t["items"][9]["emoji"] = utf8(0x1F43B) + utf8(0x200D) + utf8(0x2744); }),
         {"items[9] (id 10)", "exactly one emoji code point"}},
        {"variation selector", edit([](json& t) { t["items"][9]["emoji"] = utf8(0x270F) + utf8(0xFE0F); }),
         {"items[9] (id 10)", "exactly one emoji code point"}},
        {"skin tone", edit([](json& t) { t["items"][9]["emoji"] = utf8(0x1F44D) + utf8(0x1F3FD); }),
         {"items[9] (id 10)", "exactly one emoji code point"}},
        {"plain letter", edit([](json& t) { t["items"][9]["emoji"] = "A"; }), {"items[9] (id 10)", "exactly one emoji"}},
        {"no emoji", edit([](json& t) { t["items"][9]["emoji"] = ""; }), {"items[9] (id 10)", "exactly one emoji"}},
        {"key missing", edit([](json& t) { t["items"][6].erase("key"); }), {"items[6] (id 7)", "'key' is missing"}},
        {"key with a capital", edit([](json& t) { t["items"][6]["key"] = "Step_stool"; }), {"items[6] (id 7)", "lower-case"}},
        {"key twice", edit([](json& t) { t["items"][6]["key"] = "item_3"; }),
         {"items[6] (id 7)", "key 'item_3' is already used by items[2] (id 3)"}},
        {"svg beside an emoji", edit([](json& t) { t["items"][3]["svg"] = "p.svg"; }),
         {"items[3] (id 4)", "an item with an 'svg' has no 'emoji'"}},
        {"svg file absent", edit([](json& t) {
             // With the glyph removed, the absent file is the only fault left in the row.
             t["items"][3].erase("emoji");
             t["items"][3]["svg"] = "nothere.svg";
         }), {"items[3] (id 4)", "nothere.svg does not exist"}},
        {"svg outside the folder", edit([](json& t) {
             // This path leads to a file that TableDir did create, so only the rule about plain
             // file names can refuse it.
             t["items"][3].erase("emoji");
             t["items"][3]["svg"] = "../overlays/a.svg";
         }), {"items[3] (id 4)", "plain .svg file name"}},
        {"two rows share an svg", edit([](json& t) {
             // Both rows are valid alone. The later one, index 4, is reported, and the message
             // points back to index 3.
             for (int i : {3, 4}) {
                 t["items"][i].erase("emoji");
                 t["items"][i]["svg"] = "p.svg";
             }
         }), {"items[4] (id 5)", "looks the same as items[3] (id 4)"}},
        {"misspelt key", edit([](json& t) { t["items"][11]["tnit"] = "#00000080"; }), {"items[11] (id 12)", "unknown key 'tnit'"}},
    };
    for (const auto& c : cases) {
        TableDir dir;
        // Every case starts from a freshly built table, so changes do not add up from one case to
        // the next.
        const std::string path = dir.write(c.make(validTable()));
        const std::string error = loadError(path);
        ASSERT_FALSE(error.empty()) << c.what << ": loaded without error";
        // rfind with position 0 can match only at the very start, so this asks whether the message
        // begins with the file's path.
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << c.what << ": " << error;
        for (const auto& piece : c.expect) EXPECT_NE(error.find(piece), std::string::npos) << c.what << ": " << error;
    }
}

TEST(ItemTable, MissingFileIsNamed) {
    TableDir dir;
    const std::string error = loadError(dir.path());
    EXPECT_NE(error.find(dir.path()), std::string::npos) << error;
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

// Counts characters, not bytes: the Japanese text has 6 characters in 18 bytes, and the last
// string mixes a four-byte character with a shorter one.
TEST(ItemTable, CodePointCount) {
    EXPECT_EQ(codePointCount(""), 0u);
    EXPECT_EQ(codePointCount("abc"), 3u);
    EXPECT_EQ(codePointCount("腐ったバナナ"), 6u);
    EXPECT_EQ(codePointCount(utf8(0x1F34C) + "é"), 2u);
}

// Which code points a TrueType font maps, read from its cmap (formats 4 and 12).
class FontCmap {
public:
    // Walks from the font's table directory to its cmap table and keeps the subtables whose format
    // maps() can read. A file that is too short or has no cmap leaves the list empty, and ok()
    // then returns false.
    explicit FontCmap(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        data_.assign(std::istreambuf_iterator<char>(in), {});
        if (data_.size() < 12) return;
        const std::uint32_t tables = u16(4);
        for (std::uint32_t t = 0; t < tables; ++t) {
            // The file header takes 12 bytes and each directory record 16: a four-byte tag, a
            // checksum, the table's offset at +8 and its length. Record 2, for example, starts at
            // 44.
            const std::size_t rec = 12 + 16 * t;
            if (data_.compare(rec, 4, "cmap") == 0) cmap_ = u32(rec + 8);
        }
        // Zero can stand for "not found", because the file header occupies that offset.
        if (!cmap_) return;
        const std::uint32_t subtables = u16(cmap_ + 2);
        for (std::uint32_t s = 0; s < subtables; ++s) {
            // Subtable records are 8 bytes long, start 4 bytes into the cmap and hold their offset
            // at +4. That offset counts from the start of the cmap, so cmap_ is added to get a
            // position in the file.
            const std::size_t off = cmap_ + u32(cmap_ + 4 + 8 * s + 4);
            const std::uint32_t format = u16(off);
            if (format == 12 || format == 4) subtables_.push_back(off);
        }
    }
    bool ok() const { return !subtables_.empty(); }
    // True as soon as one kept subtable has a range that includes cp. Only the ranges are read;
    // the glyph numbers they lead to are not looked up.
    bool maps(std::uint32_t cp) const {
        for (std::size_t off : subtables_) {
            if (u16(off) == 12) {
                const std::uint32_t groups = u32(off + 12);
                for (std::uint32_t g = 0; g < groups; ++g) {
                    // Format 12 has a 16-byte header, then groups of 12 bytes: first code point,
                    // last code point and first glyph. Both ends belong to the group.
                    const std::size_t at = off + 16 + 12 * g;
                    if (cp >= u32(at) && cp <= u32(at + 4)) return true;
                }
            } else if (cp <= 0xFFFF) {
                // Format 4 has 16-bit codes, so larger code points skip it. The field at +6 holds
                // twice the number of segments, hence the halving.
                const std::uint32_t segs = u16(off + 6) / 2;
                for (std::uint32_t i = 0; i < segs; ++i) {
                    const std::uint32_t end = u16(off + 14 + 2 * i);
                    // All the ends come first, then two bytes of padding, then all the starts.
                    // With 3 segments the ends lie at 14, 16 and 18, the padding at 20 and the
                    // first start at 22, which is 16 + 2 * 3.
                    const std::uint32_t start = u16(off + 16 + 2 * segs + 2 * i);
                    // The final 0xFFFF segment maps nothing.
                    if (cp >= start && cp <= end && start != 0xFFFF) return true;
                }
            }
        }
        return false;
    }

private:
    // Past the end of the data this gives 0, so u16 and u32 can be called with an offset taken
    // from the file without checking it first.
    std::uint32_t byte(std::size_t i) const {
        return i < data_.size() ? static_cast<std::uint32_t>(static_cast<unsigned char>(data_[i])) : 0;
    }
    // Font files store the high byte first, so the bytes 12 34 read as 0x1234 on any machine.
    std::uint32_t u16(std::size_t i) const { return (byte(i) << 8) | byte(i + 1); }
    std::uint32_t u32(std::size_t i) const { return (u16(i) << 16) | u16(i + 2); }
    std::string data_;
    std::size_t cmap_ = 0;
    // Offsets from the start of the file, not from the cmap.
    std::vector<std::size_t> subtables_;
};

TEST(ItemTable, EveryGlyphIsInTheColourEmojiFont) {
    // Machines without the font skip the test instead of failing it, so a skipped result says
    // nothing about the glyphs.
    if (!fs::exists(kEmojiFont)) GTEST_SKIP() << kEmojiFont << " is not installed (fonts-noto-color-emoji)";
    const FontCmap font(kEmojiFont);
    ASSERT_TRUE(font.ok()) << "no cmap read from " << kEmojiFont;
    // The reader must be able to say no: a CJK ideograph is not in an emoji font.
    ASSERT_TRUE(font.maps(0x1F34C));
    // Without this check, a reader that answered true for everything would pass the loop below.
    ASSERT_FALSE(font.maps(0x4E00));
    for (const auto& d : loadItemTable(kShippedTable))
        EXPECT_TRUE(font.maps(firstCodePoint(d.emoji))) << "id " << d.id << " " << d.emoji << " has no glyph";
}

}  // namespace
}  // namespace hc::shell
