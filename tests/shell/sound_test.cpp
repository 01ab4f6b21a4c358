// Music loop, effects, the sound switch and the background silence.
#include <gtest/gtest.h>

#include "tests/support/headless_run.h"

namespace hc::test {
namespace {

using nlohmann::json;

// Drives headless runs and reads sound from two places: the event list, for what was played and in
// which order, and the final state, for the volume and the switch. Only some commands print a
// line, so the index passed to events counts taps and queries, not ticks or waits.
json events(const HeadlessResult& r, std::size_t line) { return r.lines.at(line); }

TEST(Sound, MusicLoopsAtItsVolumeAndEffectsOverlap) {
    // The shipped music is 30 s; the next pass starts when one ends.
    auto r = runHeadless("tick 3\nevents\nwait 30\nevents\ntap r509/sound_set\ntap r509/sound_set\nevents\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(events(r, 0), json::parse(R"([{"sound":"Bgm01","volume":0.08}])"));
    EXPECT_EQ(events(r, 1), json::parse(R"([{"sound":"Bgm01","volume":0.08}])"));
    EXPECT_EQ(events(r, 4), json::parse(R"([{"sound":"SeClick","volume":1.0},{"volume":0.0},
                                           {"volume":1.0},{"sound":"SeClick","volume":1.0}])"));
}

struct SwitchCase {
    const char* story;
    const char* script;      // after reaching the title
    double volume;
    // 0 while the switch shows sound on, 1 while it shows muted.
    int sound_on_off;
};
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.story; }

class SoundSwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SoundSwitch, Sequence) {
    const auto& c = GetParam();
    auto r = runHeadless(std::string(kToTitle) + c.script + "\nstate\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.last()["volume"].get<double>(), c.volume) << c.story;
    EXPECT_EQ(r.last()["sound_on_off"].get<int>(), c.sound_on_off) << c.story;
}

// The switch and the volume are separate. A click at 0 sets volume 0 and switch 1; a click at 1
// sets volume 1 and switch 0. Returning to the title resets only the switch, and coming back from
// the background restores only the volume, so the next click merely brings the two together.
INSTANTIATE_TEST_SUITE_P(
    Stories, SoundSwitch,
    ::testing::Values(
        SwitchCase{"mute", "tap r509/sound_set", 0, 1},
        SwitchCase{"mute, unmute", "tap r509/sound_set\ntap r509/sound_set", 1, 0},
        SwitchCase{"mute, away and back to the title: silent, switch reset",
                   "tap r509/sound_set\ntap r509/start_cl\ntap r509/top", 0, 0},
        SwitchCase{"... and the next click changes nothing audible",
                   "tap r509/sound_set\ntap r509/start_cl\ntap r509/top\ntap r509/sound_set", 0, 1},
        SwitchCase{"mute, background and back: sound on, switch still muted",
                   "tap r509/sound_set\ndeactivate\nactivate", 1, 1},
        SwitchCase{"... and the next click changes nothing audible",
                   "tap r509/sound_set\ndeactivate\nactivate\ntap r509/sound_set", 1, 0},
        SwitchCase{"background silences whatever the switch says", "deactivate", 0, 0}));

}  // namespace
}  // namespace hc::test
