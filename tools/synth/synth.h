// The sound synthesiser: written scores in, 16-bit PCM WAV out.
// The game's sounds are built from assets/sounds/*.score (format in
// assets/sounds/README.md), so no recorded sound file lives in the repository.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace hc::synth {

inline constexpr int kSampleRate = 44100;

enum class Wave { Sine, Triangle, Noise };

struct Partial {
    double ratio = 1;  // frequency multiple of the note's pitch
    double amp = 1;
};

struct Instrument {
    std::string name;
    Wave wave = Wave::Sine;
    double attack = 0.005, decay = 0.3, sustain = 0.5, release = 0.2;  // seconds, level 0..1
    double volume = 0.5;
    double detune_cents = 0;        // 0: one oscillator; else a second one this far up
    std::optional<double> lowpass;  // Hz, one pole
    double pan = 0;                 // -1 left .. 1 right (stereo scores only)
    std::vector<Partial> partials{{1, 1}};
    double drop_semitones = 0, drop_seconds = 0;  // start sharp and slide down to the pitch
};

struct Note {
    double beat = 0;    // start, in beats from the start of the sound
    double length = 0;  // in beats, until the release begins
    double freq = 0;    // Hz
    double velocity = 1;
};

struct Track {
    std::string instrument;
    int line = 0;  // where the track starts, for error messages
    std::vector<Note> notes;
    double end_beat = 0;  // the beat after its last note or rest
};

struct Score {
    double tempo = 120;                // beats per minute
    std::optional<double> loop_beats;  // the rendered length; tails fold back onto the start
    int channels = 1;
    std::optional<double> normalize;   // target peak of the mix
    std::uint32_t seed = 1;            // for noise voices
    std::map<std::string, Instrument> instruments;
    std::vector<Track> tracks;
};

// A score that cannot be read. what() is "SOURCE:LINE: message".
class ScoreError : public std::runtime_error {
public:
    ScoreError(const std::string& source, int line, const std::string& message);
    int line() const { return line_; }

private:
    int line_;
};

// A score that reads but cannot be rendered as written (it would clip, or a
// track runs past the loop).
class RenderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

Score parse_score(std::string_view text, const std::string& source = "score");
Score load_score(const std::filesystem::path& path);

// Frequency of a note name such as "A4", "F#3" or "Bb5"; nullopt if it is none.
std::optional<double> pitch_frequency(std::string_view name);

struct Audio {
    int channels = 1;
    int rate = kSampleRate;
    std::vector<float> samples;  // interleaved
    std::size_t frames() const { return samples.size() / static_cast<std::size_t>(channels); }
    double seconds() const { return static_cast<double>(frames()) / rate; }
};

Audio render(const Score& score);

struct Levels {
    double peak = 0;   // largest absolute sample
    double rms = 0;
    double dc = 0;     // mean sample value
    double first = 0;  // largest absolute sample of the first frame
    double last = 0;   // ... and of the last frame: the seam of a loop
};
Levels measure(const Audio& audio);

std::vector<std::uint8_t> encode_wav(const Audio& audio);
// Writes through a temporary file so a failed run never leaves a half sound.
void write_wav(const std::filesystem::path& path, const Audio& audio);

}  // namespace hc::synth
