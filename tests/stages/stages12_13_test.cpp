// Stages 12 and 13 played through the headless command line: the bird, the
// basket and the fruit; the five pumpkins and the pepper plant.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>

#include "tests/support/headless_run.h"

namespace hc::test {
namespace {

using nlohmann::json;

// The last step of a path without its "@" and "[k]" decorations.
std::string lastStep(std::string path) {
    path = path.substr(path.rfind('/') + 1);
    if (!path.empty() && path[0] == '@') path.erase(0, 1);
    if (auto b = path.find('['); b != std::string::npos) path.erase(b);
    return path;
}

// Plays `steps` in stage n from the stage-select screen and returns the
// answers of the queries. Every tap must reach what it aims at, unless it is
// written `tap? PATH` (a press where the object may no longer hold it).
std::vector<json> play(int stage, const std::string& steps) {
    TempDir data;
    std::ofstream(data.path() / "r509save.txt") << "clear_stage=29\n";
    const auto r = runHeadless(std::string(kToSelect) + "tick\ntap r509/n_" + std::to_string(stage) + "\ntick\n" +
                                   expandSteps(steps),
                               {"--data-dir", data.str(), "--seed", "1"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<json> answers;
    for (const json& l : r.lines) {
        if (l.is_object() && l.contains("tap")) {
            const std::string aimed = l["tap"].get<std::string>();
            EXPECT_TRUE(l["hit"].is_string() && lastStep(l["hit"].get<std::string>()) == lastStep(aimed))
                << "tap " << aimed << " hit " << l["hit"].dump();
            continue;
        }
        answers.push_back(l);
    }
    return answers;
}

json items(std::initializer_list<int> ids) { return json(std::vector<int>(ids)); }

int itemGets(const json& events) {
    int n = 0;
    for (const json& e : events)
        if (e.value("sound", "") == "ItemGet") ++n;
    return n;
}

// --- stage 13 --------------------------------------------------------------------

const std::string kPumpkins = "tap %st013_01_247[0]/cl_1\ntap %st013_01_247[1]/cl_1\npage2\n"
                              "tap %st013_01_247[2]/cl_1\ntap %st013_01_247[3]/cl_1\ntap %st013_01_247[4]/cl_1\n";

TEST(Stage13, EveryPumpkinFillsOneSlotAndEachPressGivesExactlyOne) {
    const auto a = play(13, kPumpkins + "tick\nstate\n"
                                        "get %st013_01_247[0].frame\nget %st013_01_247[4].frame\n"
                                        "events\ntap %st013_246/cl_1\nevents\nget %st013_246.frame\n"  // nothing selected
                                        "sel 3\ntap %st013_246/cl_1\nstate\nget %st013_246.frame\n"
                                        "tap %st013_246/cl_2\nget %st013_246.frame\n"  // selection used up with it
                                        "sel 0\ntap %st013_246/cl_2\nsel 4\ntap %st013_246/cl_3\n"
                                        "sel 1\ntap %st013_246/cl_4\nstate\nget %st013_246.frame\n"
                                        "sel 2\ntap %st013_246/cl_5\nstate\nget %st013_246.frame\n"
                                        "events\ntap %st013_246/cl_6\nevents\nstate\nget %st013_246.frame\n");
    ASSERT_EQ(a.size(), 17u);
    EXPECT_EQ(a[0]["items"], items({37, 37, 37, 37, 37}));  // five pumpkins fill the bar
    EXPECT_EQ(a[1], 2);
    EXPECT_EQ(a[2], 2);
    EXPECT_EQ(a[4].size(), 0u) << a[4].dump();
    EXPECT_EQ(a[5], 1);
    EXPECT_EQ(a[6]["items"], items({37, 37, 37, 0, 37}));
    EXPECT_EQ(a[6]["item_s"], -1);
    EXPECT_EQ(a[7], 2);
    EXPECT_EQ(a[8], 2);
    EXPECT_EQ(a[9]["items"], items({0, 0, 37, 0, 0}));
    EXPECT_EQ(a[10], 5);
    EXPECT_EQ(a[11]["items"], items({0, 0, 0, 0, 0}));
    EXPECT_EQ(a[12], 6);
    EXPECT_EQ(itemGets(a[14]), 1);
    EXPECT_EQ(a[15]["items"], items({38, 0, 0, 0, 0}));  // the first free slot
    EXPECT_EQ(a[16], 7);
}

}  // namespace
}  // namespace hc::test
