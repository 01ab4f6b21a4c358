// The two text sets: Japanese as designed, English on request (`--texts en`
// or the settings' "texts"); the device language plays no part in either.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "shell/item_table.h"
#include "tests/support/game_fixture.h"
#include "tests/support/headless_run.h"

namespace hc::test {
namespace {

using nlohmann::json;

TEST(TextSets, EveryTextWithWordsHasItsEnglishText) {
    int texts = 0;
    for (const auto& [name, cls] : shippedAssets().library.classes())
        for (const auto& layer : cls->layers)
            for (const auto& span : layer.spans) {
                if (span.kind != engine::ChildKind::Text || span.text_ja.empty()) continue;
                ++texts;
                EXPECT_FALSE(span.text_en.empty()) << name << ": '" << span.text_ja << "' has no text_en";
                EXPECT_EQ(span.text, span.text_ja) << name << ": Japanese is the default";
            }
    EXPECT_GE(texts, 12) << "the title, select, overlay and button texts";
}

// English is drawn in the CJK font, whose ellipsis and full-width marks sit
// at mid-height: the English texts keep to plain printable ASCII.
bool plainAscii(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char ch) { return ch >= 0x20 && ch < 0x7f; });
}

TEST(TextSets, EnglishTextsKeepToPlainPunctuation) {
    for (const auto& [name, cls] : shippedAssets().library.classes())
        for (const auto& layer : cls->layers)
            for (const auto& span : layer.spans) {
                if (span.kind != engine::ChildKind::Text) continue;
                EXPECT_TRUE(plainAscii(span.text_en)) << name << ": '" << span.text_en << "'";
            }
    for (const auto& def : shell::loadItemTable(std::string(HC_ASSET_DIR) + "/items.json")) {
        EXPECT_TRUE(plainAscii(def.info_en)) << "item " << def.id << ": '" << def.info_en << "'";
        EXPECT_TRUE(plainAscii(def.name_en)) << "item " << def.id << ": '" << def.name_en << "'";
    }
}

// Start, stage 1, its first item into slot 0, the info panel on it, then
// the clear overlay's texts.
const char* kTour =
    "tick 3\n"
    "dump r509/start_cl\n"
    "tap r509/start_cl\n"
    "tick\n"
    "dump r509\n"
    "tap r509/n_1\n"
    "tick\n"
    "get r509/stnumtext.text\n"
    "tap r509/st001mc/@st001_01_124/cl_1\n"
    "tap r509/st001mc/@st001_01_124/cl_2_2\n"
    "tick\n"
    "state\n"
    "tap r509/item_mc0\n"
    "tap r509/item_mc0\n"
    "get r509/iteminfo/it_info_txt.text\n"
    "tap r509/iteminfo\n"
    "tap r509/st001mc/@st001_03_125/cl_1\n"
    "wait 4.2\n"
    "tick 12\n"
    "dump r509/@GameClear\n";

// Every text a dump shows, in order.
void textsOf(const json& node, std::vector<std::string>& out) {
    if (node.contains("text") && node["text"].is_string() && !node["text"].get<std::string>().empty())
        out.push_back(node["text"]);
    if (node.contains("children"))
        for (const auto& c : node["children"]) textsOf(c, out);
}

// The shipped settings with "texts" set, written into `dir`.
std::string settingsWithTexts(const TempDir& dir, const std::string& texts) {
    std::ifstream in(std::string(HC_ASSET_DIR) + "/settings.json");
    json s = json::parse(in);
    s["texts"] = texts;
    const std::string path = (dir.path() / "settings.json").string();
    std::ofstream(path) << s.dump();
    return path;
}

bool has(const std::vector<std::string>& texts, const std::string& t) {
    return std::find(texts.begin(), texts.end(), t) != texts.end();
}

TEST(TextSets, ShellTextsStageLabelAndItemDescriptionFollowTheSet) {
    struct Case {
        std::vector<std::string> args;
        std::string start, heading, label, top, clear;
        bool english;
    };
    TempDir dir;
    const std::string enSettings = settingsWithTexts(dir, "en");
    const std::vector<Case> cases = {
        {{}, "スタート", "ステージをえらんでね", "Stage1", "タイトル", "クリア！", false},
        // The device language is the ad configuration's, not the player's texts.
        {{"--lang", "en"}, "スタート", "ステージをえらんでね", "Stage1", "タイトル", "クリア！", false},
        {{"--texts", "en"}, "Start", "Choose a stage", "Stage 1", "Home", "Stage clear!", true},
        {{"--settings", enSettings}, "Start", "Choose a stage", "Stage 1", "Home", "Stage clear!", true},
        {{"--settings", enSettings, "--texts", "ja"}, "スタート", "ステージをえらんでね", "Stage1", "タイトル", "クリア！",
         false},
    };
    const auto items = shell::loadItemTable(std::string(HC_ASSET_DIR) + "/items.json");
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--data-dir", dir.str(), "--seed", "1"});
        const auto r = runHeadless(kTour, args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        ASSERT_EQ(r.lines.size(), 14u) << r.out;
        std::vector<std::string> title, select, clear;
        textsOf(r.lines[0], title);
        textsOf(r.lines[2], select);
        textsOf(r.lines[13], clear);
        const std::string what = c.args.empty() ? "default" : c.args.back();
        EXPECT_TRUE(has(title, c.start)) << what;
        EXPECT_TRUE(has(select, c.heading)) << what;
        EXPECT_EQ(r.lines[4], c.label) << what;
        const int id = r.lines[7]["items"][0];
        ASSERT_GE(id, 1) << "stage 1 gave an item";
        const auto& def = items[static_cast<std::size_t>(id - 1)];
        EXPECT_EQ(r.lines[10], c.english ? def.info_en : def.info_jp) << what;
        EXPECT_TRUE(has(clear, c.top)) << what;
        EXPECT_TRUE(has(clear, c.clear)) << what;
        // Nothing of the other set leaks in.
        for (const auto& t : {title, select, clear})
            for (const auto& s : t) {
                const bool ascii = std::all_of(s.begin(), s.end(), [](char ch) { return (ch & 0x80) == 0; });
                if (c.english) {
                    EXPECT_TRUE(ascii) << what << ": " << s;
                }
            }
    }
}

TEST(TextSets, AnUnknownSetStopsStartUp) {
    TempDir dir;
    const std::string bad = settingsWithTexts(dir, "fr");
    const auto option = runHeadless("state\n", {"--texts", "fr"});
    EXPECT_EQ(option.exitCode, 2);
    EXPECT_NE(option.err.find("--texts takes ja or en"), std::string::npos) << option.err;
    const auto setting = runHeadless("state\n", {"--settings", bad});
    EXPECT_EQ(setting.exitCode, 1);
    EXPECT_NE(setting.err.find("'texts' must be \"ja\" or \"en\""), std::string::npos) << setting.err;
}

}  // namespace
}  // namespace hc::test
