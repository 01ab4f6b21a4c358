/*
 * Checks the synth from score text to WAV bytes. Most tests build a small score, pass it through
 * parse_score and render, and then judge the samples by length, level and pitch. Pitch is measured
 * by counting sign changes, which works because the tested voice is a plain sine. The shared sine
 * header sets tempo 60, so one beat lasts one second and note lengths read directly as seconds.
 * The game's own score files go through the same path, while the WAV test encodes samples written
 * by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "tools/synth/synth.h"

using namespace hc::synth;

namespace {

const std::string kSoundDir = std::string(HC_TEST_DIR) + "/../assets/sounds/";

// One sine voice; tests add lines after the header.
const std::string kSineHeader =
    "tempo 60\n"
    "instrument s\n"
    "  wave sine\n"
    "  attack 0.01\n"
    "  decay 0.01\n"
    "  sustain 1\n"
    "  release 0.1\n"
    "  volume 0.5\n"
    "end\n";

// Looks at samples in [from, to) and never at the one before from. Zero counts as positive, so
// silence adds nothing. It walks raw samples, so it suits mono audio only; in stereo, neighbours
// belong to different channels.
int sign_changes(const Audio& a, std::size_t from, std::size_t to) {
    int n = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        if ((a.samples[i - 1] < 0) != (a.samples[i] < 0)) ++n;
    return n;
}

std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    // The top byte is widened to unsigned before the shift, since a value of 0x80 or more moved up
    // 24 bits would not fit in an int.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t le16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

}  // namespace

TEST(SynthScore, ErrorsNameTheLine) {
    struct Case {
        std::string text;
        int line;
        std::string says;
    };
    const std::string ins = "instrument s\nend\n";  // lines 1-2
    // An unclosed block is reported where it opened if the text runs out, but at the next block's
    // first line if one begins inside it. An overlong track is reported at its own opening line: 3
    // + 2 beats makes 5, past the loop of 4.
    const Case cases[] = {
        {"tempo 90\nvolume 3\n", 2, "unknown directive 'volume'"},
        {"tempo fast\n", 1, "'fast' is not a number"},
        {"tempo 0\n", 1, "tempo"},
        {ins + "track s\n  C4:1 H4:1\nend\n", 4, "unknown pitch 'H4'"},
        {ins + "track s\n  C4\nend\n", 4, "is not a note"},
        {ins + "track s\n  C4:0\nend\n", 4, "length must be a positive"},
        {ins + "track s\n  C4:1/0\nend\n", 4, "length must be a positive"},
        {ins + "track s\n  C4:1*-2\nend\n", 4, "velocity"},
        {ins + "\n# the tune\ntrack piano\n  C4:1\nend\n", 5, "unknown instrument 'piano'"},
        {"tempo 60\ninstrument s\n  wave sine\n", 2, "has no 'end'"},
        {"instrument s\n  wave sine\ntrack s\n  C4:1\nend\n", 3, "opened on line 1 has no 'end'"},
        {"instrument s\n  wave saw\nend\n", 2, "unknown wave 'saw'"},
        {"instrument s\n  release 0\nend\n", 2, "release"},
        {"instrument s\n  partial 2\nend\n", 2, "takes 2 values"},
        {ins + "instrument s\nend\n", 3, "defined twice"},
        {"loop 4\n" + std::string("instrument s\nend\n") + "track s\n  C4:3 D4:2\nend\n", 4,
         "runs to beat 5 but the loop is 4"},
        {ins + "end\n", 3, "'end' without"},
        {ins, 2, "no tracks"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            parse_score(c.text, "t.score");
            ADD_FAILURE() << "parsed without error";
        } catch (const ScoreError& e) {
            EXPECT_EQ(e.line(), c.line);
            std::string what = e.what();
            // rfind with start 0 can match only at the very beginning, so this tests that the
            // message starts with the file name and line.
            EXPECT_EQ(what.rfind("t.score:" + std::to_string(c.line) + ": ", 0), 0u) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
    }
}

TEST(SynthScore, PitchNames) {
    EXPECT_DOUBLE_EQ(*pitch_frequency("A4"), 440.0);
    EXPECT_NEAR(*pitch_frequency("C4"), 261.626, 1e-3);
    EXPECT_NEAR(*pitch_frequency("A0"), 27.5, 1e-9);
    EXPECT_NEAR(*pitch_frequency("C8"), 4186.01, 1e-2);
    // Sharps and flats that name the same key must agree. The octave number belongs to the letter,
    // so Cb4 is one semitone below C4, which is B3.
    EXPECT_DOUBLE_EQ(*pitch_frequency("A#3"), *pitch_frequency("Bb3"));
    EXPECT_DOUBLE_EQ(*pitch_frequency("Cb4"), *pitch_frequency("B3"));
    // Refused are unknown or lower-case letters, a missing or two-digit octave, two accidentals,
    // the rest sign and empty text.
    for (const char* bad : {"H4", "A", "a4", "A#", "A10", "A#b4", "r", ""})
        EXPECT_FALSE(pitch_frequency(bad)) << bad;
}

TEST(SynthRender, NoteLastsItsLengthPlusReleaseAtItsPitch) {
    // 0.5 s of rest, 1 s of note and 0.1 s of release add up to the 1.6 s expected below.
    auto audio = render(parse_score(kSineHeader + "track s\n  r:0.5 A4:1\nend\n"));
    EXPECT_EQ(audio.channels, 1);
    EXPECT_NEAR(audio.seconds(), 1.6, 2.0 / kSampleRate);
    // Silent during the rest, then 440 Hz: two sign changes per cycle.
    const std::size_t on = kSampleRate / 2;
    for (std::size_t i = 0; i < on; ++i) ASSERT_EQ(audio.samples[i], 0.0f) << i;
    // The window is the one second the note is held: 440 cycles times 2 gives 880, with 2 to spare
    // for crossings at the edges.
    EXPECT_NEAR(sign_changes(audio, on, on + kSampleRate), 880, 2);
    auto l = measure(audio);
    // With sustain at 1, the peak is the instrument's volume of 0.5.
    EXPECT_NEAR(l.peak, 0.5, 0.01);
    EXPECT_LT(l.last, 1e-4);  // the release ends at silence
}

TEST(SynthRender, LoopIsExactAndTailsFoldOntoTheStart) {
    // The note starts half-way and rings its release past the loop point.
    auto audio = render(parse_score(kSineHeader + "loop 1\ntrack s\n  r:0.5 A4:0.5\nend\n"));
    ASSERT_EQ(audio.frames(), static_cast<std::size_t>(kSampleRate));
    const auto& s = audio.samples;
    // The largest jump between neighbouring samples is the yardstick for the seam; a click there
    // would exceed it.
    double biggest_step = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        biggest_step = std::max(biggest_step, static_cast<double>(std::abs(s[i] - s[i - 1])));
    // The join from the last frame to the first is as smooth as the wave itself.
    EXPECT_LE(std::abs(s.front() - s.back()), biggest_step * 1.01);
    // At 44100 frames a second a 440 Hz cycle takes about 100 frames, so this window spans roughly
    // a whole cycle and must meet a crest if the note is still sounding.
    double end_peak = 0;
    for (std::size_t i = s.size() - 100; i < s.size(); ++i)
        end_peak = std::max(end_peak, static_cast<double>(std::abs(s[i])));
    EXPECT_GT(end_peak, 0.3);  // the loop point falls mid-note
    // The 0.1 s release sounds at the start, at the note's pitch, then silence.
    EXPECT_NEAR(sign_changes(audio, 0, kSampleRate / 10), 88, 2);
    // Starts 2 frames after the release should end, leaving room for rounding, and stops where the
    // note begins.
    for (std::size_t i = kSampleRate / 10 + 2; i < kSampleRate / 2; ++i) ASSERT_EQ(s[i], 0.0f) << i;
}

TEST(SynthRender, LoudMixIsRejectedUnlessNormalized) {
    // Three voices at volume 0.5 can add up to nearly 1.5, beyond full scale. The same chord must
    // throw as it is and pass once normalize sets its peak.
    const std::string chord = "track s\n  C4+E4+G4:0.5\nend\n";
    EXPECT_THROW(render(parse_score(kSineHeader + chord)), RenderError);
    auto audio = render(parse_score(kSineHeader + "normalize 0.7\n" + chord));
    EXPECT_NEAR(measure(audio).peak, 0.7, 1e-6);
}

TEST(SynthRender, StereoPansBetweenChannels) {
    std::string text = kSineHeader;
    // The first "end" closes the instrument, so putting the pan line in its place, followed by a
    // new "end", keeps it inside that block.
    text.replace(text.find("end\n"), 4, "  pan -1\nend\n");
    auto audio = render(parse_score("channels 2\n" + text + "track s\n  A4:0.2\nend\n"));
    ASSERT_EQ(audio.channels, 2);
    double left = 0, right = 0;
    for (std::size_t f = 0; f < audio.frames(); ++f) {
        // Samples are interleaved: frame f has left at 2f and right at 2f + 1.
        left = std::max(left, static_cast<double>(std::abs(audio.samples[2 * f])));
        right = std::max(right, static_cast<double>(std::abs(audio.samples[2 * f + 1])));
    }
    // The volume is 0.5, so a hard pan is expected to make its one channel louder than that
    // setting.
    EXPECT_GT(left, 0.5);
    EXPECT_LT(right, 1e-6);
}

TEST(SynthRender, NoiseIsRepeatableAndFollowsTheSeed) {
    const std::string noise =
        "tempo 60\ninstrument n\n  wave noise\nend\ntrack n\n  C4:0.05\nend\n";
    // Equal seeds must give identical samples, not merely similar ones, and another seed must
    // change them.
    auto a = render(parse_score("seed 3\n" + noise));
    auto b = render(parse_score("seed 3\n" + noise));
    auto c = render(parse_score("seed 4\n" + noise));
    EXPECT_EQ(a.samples, b.samples);
    EXPECT_NE(a.samples, c.samples);
    // A floor on the level, so that barely audible noise does not pass.
    EXPECT_GT(measure(a).rms, 0.01);
}

// The game's own sounds: lengths it was designed around, levels that neither
// clip nor vanish, and the music's seam.
TEST(SynthGameSounds, LengthsLevelsAndSeam) {
    struct Case {
        const char* name;
        // Shortest and longest accepted length in seconds, both inclusive.
        double min_s, max_s;
        bool loops;
    };
    for (const Case& c : {Case{"Bgm01", 20, 40, true}, Case{"SeClick", 0.01, 0.15, false},
                          Case{"ItemGet", 0.5, 0.8, false}}) {
        SCOPED_TRACE(c.name);
        Score score = load_score(kSoundDir + c.name + ".score");
        Audio audio = render(score);
        EXPECT_GE(audio.seconds(), c.min_s);
        EXPECT_LE(audio.seconds(), c.max_s);
        Levels l = measure(audio);
        EXPECT_LT(l.peak, 1.0);
        EXPECT_GT(l.peak, 0.3);
        EXPECT_GT(l.rms, 0.02);
        // The average offset from zero must be negligible.
        EXPECT_LT(std::abs(l.dc), 1e-3);
        // Each pass is restarted after the last ends, so both ends are silent.
        EXPECT_LT(l.first, 1e-3);
        EXPECT_LT(l.last, 1e-3);
        if (c.loops) {
            // ASSERT stops the test here if the score has no loop, because the next check
            // dereferences the optional.
            ASSERT_TRUE(score.loop_beats);
            // Beats times 60 over tempo gives seconds: 4 beats at tempo 120 would be 2 s, or 88200
            // frames at 44100 a second.
            EXPECT_EQ(audio.frames(),
                      static_cast<std::size_t>(std::llround(*score.loop_beats * 60 / score.tempo * kSampleRate)));
        }
    }
}

TEST(SynthWav, HeaderAndSamples) {
    Audio audio;
    audio.channels = 2;
    // Six samples over two channels make three frames. The last two lie beyond full scale to
    // exercise clamping.
    audio.samples = {0.0f, 0.5f, -0.5f, 1.0f, 1.5f, -1.5f};
    auto b = encode_wav(audio);
    // A 44-byte header, then six samples of 2 bytes each.
    ASSERT_EQ(b.size(), 44u + 12u);
    EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
    // The RIFF size leaves out the tag and the size field itself: 56 - 8 = 48.
    EXPECT_EQ(le32(b, 4), b.size() - 8);
    EXPECT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(le32(b, 16), 16u);     // fmt chunk size
    EXPECT_EQ(le16(b, 20), 1);       // PCM
    EXPECT_EQ(le16(b, 22), 2);       // channels
    EXPECT_EQ(le32(b, 24), 44100u);  // rate
    // Bytes per second: the rate times 2 channels times 2 bytes.
    EXPECT_EQ(le32(b, 28), 44100u * 4);
    EXPECT_EQ(le16(b, 32), 4);       // bytes per frame
    EXPECT_EQ(le16(b, 34), 16);      // bits
    EXPECT_EQ(std::memcmp(b.data() + 36, "data", 4), 0);
    EXPECT_EQ(le32(b, 40), 12u);
    // Full scale is 32767 both ways, so -1.5 ends at -32767 and not -32768. Half scale is 16383.5,
    // which rounds to 16384.
    const std::int16_t want[] = {0, 16384, -16384, 32767, 32767, -32767};  // beyond full scale clamps
    // Each value is read as unsigned and cast back to signed to recover the negative samples.
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(static_cast<std::int16_t>(le16(b, 44 + 2 * i)), want[i]) << i;
}
