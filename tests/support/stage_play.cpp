#include "tests/support/stage_play.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/headless_run.h"

namespace hc::test {

namespace {
// The last step of a path without its "@" and "[k]" decorations.
std::string lastStep(std::string path) {
    path = path.substr(path.rfind('/') + 1);
    if (!path.empty() && path[0] == '@') path.erase(0, 1);
    if (auto b = path.find('['); b != std::string::npos) path.erase(b);
    return path;
}
}  // namespace

std::vector<nlohmann::json> playStage(int stage, const std::string& steps) {
    TempDir data;
    std::ofstream(data.path() / "r509save.txt") << "clear_stage=29\n";
    const std::string script =
        std::string(kToSelect) + "tick\ntap r509/n_" + std::to_string(stage) + "\ntick\n" + expandSteps(steps);
    HeadlessResult r = runHeadless(script, {"--data-dir", data.str()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<nlohmann::json> answers;
    for (const nlohmann::json& l : r.lines) {
        if (l.is_object() && l.contains("tap")) {
            if (!l["tap"].is_string()) continue;  // a point: whatever lies there may take it
            const std::string aimed = l["tap"].get<std::string>();
            EXPECT_TRUE(l["hit"].is_string() && lastStep(l["hit"].get<std::string>()) == lastStep(aimed))
                << "tap " << aimed << " hit " << l["hit"].dump();
            continue;
        }
        answers.push_back(l);
    }
    return answers;
}

int itemGets(const nlohmann::json& events) {
    int n = 0;
    for (const nlohmann::json& e : events)
        if (e.value("sound", "") == "ItemGet") ++n;
    return n;
}

const nlohmann::json kAny = {{"any", true}};
const nlohmann::json kBelowNext = {{"below_next", true}};
const nlohmann::json kAboveNext = {{"above_next", true}};

nlohmann::json lengthIs(std::size_t n) { return {{"length_is", n}}; }

nlohmann::json itemSounds(int n) { return {{"item_gets", n}}; }

nlohmann::json bar(std::vector<int> slots, int selected) { return {{"items", slots}, {"item_s", selected}}; }

namespace {
// `next`: the answer after this one, for kBelowNext.
void expectAnswer(const nlohmann::json& want, const nlohmann::json& got, const nlohmann::json& next,
                  const std::string& what) {
    if (want == kAny) return;
    if (want == kBelowNext) {
        EXPECT_TRUE(got.is_number() && next.is_number() && got < next) << what << ": " << got << " not below " << next;
    } else if (want == kAboveNext) {
        EXPECT_TRUE(got.is_number() && next.is_number() && got > next) << what << ": " << got << " not above " << next;
    } else if (want.is_object() && want.contains("length_is")) {
        EXPECT_EQ(got.size(), want["length_is"].get<std::size_t>()) << what << ": " << got;
    } else if (want.is_object() && want.contains("item_gets")) {
        EXPECT_EQ(itemGets(got), want["item_gets"]) << what << ": " << got;
    } else if (want.is_object() && got.is_object()) {
        for (const auto& [key, value] : want.items()) {
            if (got.contains(key)) expectAnswer(value, got[key], next, what + ", " + key);
            else ADD_FAILURE() << what << ": no " << key << " in " << got;
        }
    } else {
        EXPECT_EQ(got, want) << what;
    }
}
}  // namespace

void expectAnswers(const std::vector<nlohmann::json>& want, const std::vector<nlohmann::json>& got) {
    ASSERT_EQ(got.size(), want.size()) << nlohmann::json(got).dump();
    for (std::size_t i = 0; i < got.size(); ++i)
        expectAnswer(want[i], got[i], i + 1 < got.size() ? got[i + 1] : nlohmann::json(), "answer " + std::to_string(i));
}

Step road(std::string commands) { return {std::move(commands), false, nullptr}; }

Step ask(std::string query, nlohmann::json answer) { return {std::move(query) + "\n", true, std::move(answer)}; }

void playScenario(const StageScenario& c) {
    std::string steps;
    std::vector<nlohmann::json> want;
    std::vector<std::string> queries;
    for (const Step& s : c.steps) {
        steps += s.commands;
        if (!s.asks) continue;
        want.push_back(s.answer);
        queries.push_back(s.commands.substr(0, s.commands.size() - 1));
    }
    const std::vector<nlohmann::json> got = playStage(c.stage, steps);
    ASSERT_EQ(got.size(), want.size()) << nlohmann::json(got).dump();
    for (std::size_t i = 0; i < got.size(); ++i)
        expectAnswer(want[i], got[i], i + 1 < got.size() ? got[i + 1] : nlohmann::json(),
                     "answer " + std::to_string(i) + " (" + queries[i] + ")");
}

}  // namespace hc::test
