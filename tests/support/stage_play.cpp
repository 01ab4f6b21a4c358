#include "tests/support/stage_play.h"

#include <fstream>
#include <map>
#include <sstream>

#include "tests/support/headless_run.h"

namespace hc::test {

const nlohmann::json kAny = {{"any", true}};
const nlohmann::json kBelowNext = {{"below_next", true}};
const nlohmann::json kAboveNext = {{"above_next", true}};
const nlohmann::json kTopOfNext = {{"top_of_next", true}};
const nlohmann::json kAsBefore = {{"as_before", true}};

nlohmann::json lengthIs(std::size_t n) { return {{"length_is", n}}; }

nlohmann::json itemSounds(int n) { return {{"item_gets", n}}; }

nlohmann::json holdsClass(const std::string& name, bool yes) { return {{"holds_class", name}, {"yes", yes}}; }

nlohmann::json bar(std::vector<int> slots, int selected) { return {{"items", slots}, {"item_s", selected}}; }

Step road(std::string commands) { return {std::move(commands), false, nullptr}; }

Step ask(std::string query, nlohmann::json answer) { return {std::move(query) + "\n", true, std::move(answer)}; }

std::string scenarioName(const ::testing::TestParamInfo<StageScenario>& info) { return info.param.label; }

namespace {

// The last step of a path without its "@" and "[k]" decorations.
std::string lastStep(std::string path) {
    path = path.substr(path.rfind('/') + 1);
    if (!path.empty() && path[0] == '@') path.erase(0, 1);
    if (auto b = path.find('['); b != std::string::npos) path.erase(b);
    return path;
}

// Whether a command prints a line: every tap and every query does.
bool prints(const std::string& line) {
    const std::string word = line.substr(0, line.find(' '));
    return word == "tap" || word == "state" || word == "dump" || word == "get" || word == "bounds" ||
           word == "events";
}

int itemGets(const nlohmann::json& events) {
    int n = 0;
    for (const nlohmann::json& e : events)
        if (e.value("sound", "") == "ItemGet") ++n;
    return n;
}

bool holds(const nlohmann::json& dump, const std::string& cls) {
    if (!dump.is_object()) return false;
    if (dump.value("class", "") == cls) return true;
    if (dump.contains("children"))
        for (const nlohmann::json& child : dump["children"])
            if (holds(child, cls)) return true;
    return false;
}

// `next`: the answer after this one; `before`: this query's last answer, or null.
void expectAnswer(const nlohmann::json& want, const nlohmann::json& got, const nlohmann::json& next,
                  const nlohmann::json* before, const std::string& what) {
    if (want == kAny) return;
    if (want == kBelowNext) {
        EXPECT_TRUE(got.is_number() && next.is_number() && got < next) << what << ": " << got << " not below " << next;
    } else if (want == kAboveNext) {
        EXPECT_TRUE(got.is_number() && next.is_number() && got > next) << what << ": " << got << " not above " << next;
    } else if (want == kTopOfNext) {
        EXPECT_TRUE(got.is_number() && next.contains("children") && got == next["children"].size() - 1)
            << what << ": " << got << " is not the topmost of " << next.value("children", nlohmann::json()).size()
            << " children";
    } else if (want == kAsBefore) {
        if (!before) ADD_FAILURE() << what << ": not asked before";
        else EXPECT_EQ(got, *before) << what << ": not as it was";
    } else if (want.is_object() && want.contains("length_is")) {
        EXPECT_EQ(got.size(), want["length_is"].get<std::size_t>()) << what << ": " << got;
    } else if (want.is_object() && want.contains("item_gets")) {
        EXPECT_EQ(itemGets(got), want["item_gets"]) << what << ": " << got;
    } else if (want.is_object() && want.contains("holds_class")) {
        EXPECT_EQ(holds(got, want["holds_class"]), want["yes"].get<bool>())
            << what << ": " << (want["yes"].get<bool>() ? "no " : "a ") << want["holds_class"] << " in it";
    } else if (want.is_object() && got.is_object()) {
        for (const auto& [key, value] : want.items()) {
            if (got.contains(key)) expectAnswer(value, got[key], next, nullptr, what + ", " + key);
            else ADD_FAILURE() << what << ": no " << key << " in " << got;
        }
    } else {
        EXPECT_EQ(got, want) << what;
    }
}

// One line the run prints: a tap of a road, or the answer of an asked step.
struct Printed {
    std::string command;
    const Step* asked;
};

}  // namespace

void playScenario(const StageScenario& c) {
    TempDir data;
    if (c.cleared > 0) std::ofstream(data.path() / "r509save.txt") << "clear_stage=" << c.cleared << "\n";
    const Step start = road(std::string(kToSelect) + "tick\ntap r509/n_" + std::to_string(c.stage) + "\ntick\n");
    std::string script;
    std::vector<Printed> plan;
    std::vector<const Step*> steps{&start};
    for (const Step& s : c.steps) steps.push_back(&s);
    for (const Step* s : steps) {
        const std::string commands = expandSteps(s->commands);
        script += commands;
        std::istringstream lines(commands);
        std::size_t printed = 0;
        for (std::string line; std::getline(lines, line);) {
            if (!prints(line)) continue;
            plan.push_back({line, s->asks ? s : nullptr});
            ++printed;
        }
        if (s->asks && printed != 1) ADD_FAILURE() << "'" << s->commands << "' is not one query";
    }
    const HeadlessResult r = runHeadless(script, {"--data-dir", data.str()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(r.lines.size(), plan.size()) << r.out;

    std::map<std::string, nlohmann::json> asked;
    int answer = 0;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        const nlohmann::json& l = r.lines[i];
        if (!plan[i].asked) {
            if (!l["tap"].is_string()) continue;  // a point: whatever lies there may take it
            const std::string aimed = l["tap"].get<std::string>();
            EXPECT_TRUE(l["hit"].is_string() && lastStep(l["hit"].get<std::string>()) == lastStep(aimed))
                << "tap " << aimed << " hit " << l["hit"].dump();
            continue;
        }
        nlohmann::json next;
        for (std::size_t j = i + 1; j < plan.size(); ++j)
            if (plan[j].asked) {
                next = r.lines[j];
                break;
            }
        const Step& s = *plan[i].asked;
        const std::string query = s.commands.substr(0, s.commands.size() - 1);
        const auto before = asked.find(query);
        expectAnswer(s.answer, l, next, before == asked.end() ? nullptr : &before->second,
                     "answer " + std::to_string(answer++) + " (" + query + ")");
        asked[query] = l;
    }
}

}  // namespace hc::test
