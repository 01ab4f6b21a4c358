// Reads the score text format described in assets/sounds/README.md.
#include <cctype>
#include <cmath>
#include <fstream>
#include <locale>
#include <sstream>

#include "tools/synth/synth.h"

namespace hc::synth {

// Builds the whole what() text up front, such as "beep.score:7: unknown wave", and keeps the line
// number apart for line().
ScoreError::ScoreError(const std::string& source, int line, const std::string& message)
    : std::runtime_error(source + ":" + std::to_string(line) + ": " + message), line_(line) {}

namespace {

// The words are views into the caller's text, which must outlive them. Carriage returns count as
// blanks, so files with CRLF line ends read the same.
std::vector<std::string_view> split_words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

std::optional<double> to_number(std::string_view s) {
    // Read as std::from_chars would (which the browser build's C++ library
    // lacks for doubles): no sign '+', no blanks, the C locale, all of it.
    if (s.empty() || s[0] == '+' || std::isspace(static_cast<unsigned char>(s[0]))) return std::nullopt;
    // The stream gets its own copy of the characters, and the classic locale keeps '.' as the
    // decimal point whatever the user's settings.
    std::istringstream in{std::string(s)};
    in.imbue(std::locale::classic());
    double v = 0;
    in >> v;
    // fail() must be tested before peek(): reading a number up to the end sets the end flag, and
    // peek() then sets the fail flag itself. The peek rejects leftovers, as in "1x".
    if (in.fail() || in.peek() != std::char_traits<char>::eof() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// A length is a number of beats or a fraction such as 1/3 (for triplets).
std::optional<double> to_length(std::string_view s) {
    // Both halves go through to_number, so "1/3" gives 0.333..., while "1/", "/3" and "1/0" give
    // nullopt. The sign is left for the caller to check.
    auto slash = s.find('/');
    if (slash == std::string_view::npos) return to_number(s);
    auto num = to_number(s.substr(0, slash));
    auto den = to_number(s.substr(slash + 1));
    if (!num || !den || *den == 0) return std::nullopt;
    return *num / *den;
}

// Reads the text line by line, with words_ holding the current line. run() handles the top level
// and hands each block to instrument() or track(), which read on until 'end'. Every error throws,
// so a Score comes out complete or not at all.
class Parser {
public:
    Parser(std::string_view text, const std::string& source) : text_(text), source_(source) {}

    Score run() {
        while (next_line()) {
            if (words_.empty()) continue;
            auto key = words_[0];
            if (key == "tempo") {
                score_.tempo = number_in(1, 1000, "tempo (beats per minute)");
            } else if (key == "loop") {
                score_.loop_beats = number_in(1e-3, 1e6, "loop length (beats)");
            } else if (key == "channels") {
                double c = number_in(1, 2, "channels");
                // The range check alone would let 1.5 through.
                if (c != 1 && c != 2) fail("channels must be 1 or 2");
                score_.channels = static_cast<int>(c);
            } else if (key == "normalize") {
                score_.normalize = number_in(0.01, 0.999, "normalize peak");
            } else if (key == "seed") {
                score_.seed = static_cast<std::uint32_t>(number_in(0, 4294967295.0, "seed"));
            } else if (key == "instrument") {
                instrument();
            } else if (key == "track") {
                track();
            } else if (key == "end") {
                fail("'end' without an open instrument or track");
            } else {
                fail("unknown directive '" + std::string(key) + "'");
            }
        }
        // Checks across blocks wait until all lines are read, so a track may come before the
        // instrument it names and the loop length may follow the tracks. Errors about a track then
        // point to its opening line.
        if (score_.tracks.empty()) fail_at(line_no_, "score has no tracks");
        for (const auto& t : score_.tracks) {
            if (!score_.instruments.contains(t.instrument))
                fail_at(t.line, "track uses unknown instrument '" + t.instrument + "'");
            // The tolerance absorbs rounding from adding up lengths such as 1/3. Only written
            // lengths count here; release tails may ring past the loop point, as render folds them
            // back.
            if (score_.loop_beats && t.end_beat > *score_.loop_beats + 1e-9) {
                std::ostringstream msg;
                msg << "track runs to beat " << t.end_beat << " but the loop is " << *score_.loop_beats
                    << " beats";
                fail_at(t.line, msg.str());
            }
        }
        // Moves the score out, so run() can be called only once per Parser.
        return std::move(score_);
    }

private:
    // Loads the next line into words_ and returns false at the end of the text. Blank lines still
    // return true with no words, so callers must test for empty before using words_[0].
    bool next_line() {
        if (pos_ >= text_.size()) return false;
        auto nl = text_.find('\n', pos_);
        auto line = text_.substr(pos_, nl == std::string_view::npos ? std::string_view::npos : nl - pos_);
        // A last line without a newline moves pos_ to the end, so the following call stops.
        pos_ = nl == std::string_view::npos ? text_.size() : nl + 1;
        ++line_no_;
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        words_ = split_words(line);
        return true;
    }

    [[noreturn]] void fail(const std::string& message) const { fail_at(line_no_, message); }
    [[noreturn]] void fail_at(int line, const std::string& message) const {
        throw ScoreError(source_, line, message);
    }

    // Checks the count without the keyword itself, so n = 1 means two words. It must run before
    // words_[1] or later is read.
    void want_args(std::size_t n) const {
        if (words_.size() != n + 1)
            fail("'" + std::string(words_[0]) + "' takes " + std::to_string(n) +
                 (n == 1 ? " value" : " values"));
    }

    // Requires that word i exists; number_in and the two-value settings call want_args first. Both
    // limits are allowed values, and the label in 'what' opens the error text.
    double number_arg(std::size_t i, double lo, double hi, const std::string& what) const {
        auto v = to_number(words_[i]);
        if (!v) fail(what + ": '" + std::string(words_[i]) + "' is not a number");
        if (*v < lo || *v > hi) {
            std::ostringstream msg;
            msg << what << " must be between " << lo << " and " << hi << ", not " << *v;
            fail(msg.str());
        }
        return *v;
    }

    double number_in(double lo, double hi, const std::string& what) const {
        want_args(1);
        return number_arg(1, lo, hi, what);
    }

    // Runs the lines of a block up to its 'end'; body handles each line.
    template <class Body>
    void block(const std::string& what, Body body) {
        // Kept for the messages, because next_line() moves line_no_ on while the block is read.
        int start = line_no_;
        while (next_line()) {
            if (words_.empty()) continue;
            if (words_[0] == "end") {
                want_args(0);
                return;
            }
            // Neither word can start a line inside a block, so meeting one means the 'end' is
            // missing. Catching it here names the block left open rather than an unknown setting.
            if (words_[0] == "instrument" || words_[0] == "track")
                fail(what + " opened on line " + std::to_string(start) + " has no 'end'");
            body();
        }
        fail_at(start, what + " has no 'end'");
    }

    // Fills a local Instrument from its defaults and stores it only after 'end', so settings left
    // out keep the values from synth.h. Repeating a setting other than partial overwrites the
    // earlier value.
    void instrument() {
        want_args(1);
        Instrument ins;
        // Copied now because the block replaces words_ with each line it reads.
        ins.name = std::string(words_[1]);
        if (score_.instruments.contains(ins.name)) fail("instrument '" + ins.name + "' is defined twice");
        bool own_partials = false;
        block("instrument '" + ins.name + "'", [&] {
            auto key = words_[0];
            if (key == "wave") {
                want_args(1);
                if (words_[1] == "sine") ins.wave = Wave::Sine;
                else if (words_[1] == "triangle") ins.wave = Wave::Triangle;
                else if (words_[1] == "noise") ins.wave = Wave::Noise;
                else fail("unknown wave '" + std::string(words_[1]) + "' (sine, triangle or noise)");
            } else if (key == "attack") {
                // Shorter than a millisecond the onset is heard as a click.
                ins.attack = number_in(0.001, 60, "attack (seconds)");
            } else if (key == "decay") {
                ins.decay = number_in(0.001, 60, "decay (seconds)");
            } else if (key == "sustain") {
                ins.sustain = number_in(0, 1, "sustain level");
            } else if (key == "release") {
                // A release of zero would cut the wave mid-swing: a click.
                ins.release = number_in(0.001, 60, "release (seconds)");
            } else if (key == "volume") {
                ins.volume = number_in(0, 4, "volume");
            } else if (key == "detune") {
                ins.detune_cents = number_in(-100, 100, "detune (cents)");
            } else if (key == "lowpass") {
                ins.lowpass = number_in(20, 20000, "lowpass (Hz)");
            } else if (key == "pan") {
                ins.pan = number_in(-1, 1, "pan");
            } else if (key == "partial") {
                want_args(2);
                // The first partial line drops the default partial {1, 1} and later ones add to
                // the list. A lone "partial 2 0.5" thus sounds only the octave, without the
                // fundamental.
                if (!own_partials) ins.partials.clear();
                own_partials = true;
                ins.partials.push_back({number_arg(1, 0.01, 64, "partial ratio"),
                                        number_arg(2, 0, 4, "partial amplitude")});
            } else if (key == "pitchdrop") {
                want_args(2);
                ins.drop_semitones = number_arg(1, 0, 48, "pitchdrop (semitones)");
                ins.drop_seconds = number_arg(2, 0.001, 10, "pitchdrop time (seconds)");
            } else {
                fail("unknown instrument setting '" + std::string(key) + "'");
            }
        });
        score_.instruments.emplace(ins.name, std::move(ins));
    }

    // The beat carries over from line to line, so a track's line breaks have no effect on timing.
    // Each track starts at beat 0, which makes separate tracks sound together.
    void track() {
        want_args(1);
        Track t;
        t.instrument = std::string(words_[1]);
        t.line = line_no_;
        double beat = 0;
        block("track", [&] {
            for (auto word : words_) beat = event(word, beat, t);
        });
        // Rests count too: a track ending in a rest has an end_beat later than its last note's
        // end.
        t.end_beat = beat;
        score_.tracks.push_back(std::move(t));
    }

    // One event: PITCH[+PITCH...]:LENGTH[*VELOCITY] or r:LENGTH. Returns the next beat.
    double event(std::string_view word, double beat, Track& t) const {
        // For "C4+E4:1*0.5" this adds two notes at the same beat, each 1 beat long with velocity
        // 0.5, and returns beat + 1. The copy w serves the error messages.
        std::string w(word);
        auto colon = word.find(':');
        if (colon == std::string_view::npos)
            fail("'" + w + "' is not a note (PITCH:LENGTH, e.g. C5:1) or rest (r:LENGTH)");
        auto pitches = word.substr(0, colon);
        auto rest = word.substr(colon + 1);
        double velocity = 1;
        // The velocity is cut off before the length is read, so "1/3*0.5" leaves "1/3" for
        // to_length.
        if (auto star = rest.find('*'); star != std::string_view::npos) {
            auto v = to_number(rest.substr(star + 1));
            if (!v || *v < 0 || *v > 4) fail("'" + w + "': velocity must be a number from 0 to 4");
            velocity = *v;
            rest = rest.substr(0, star);
        }
        auto length = to_length(rest);
        if (!length || *length <= 0) fail("'" + w + "': length must be a positive number of beats");
        // A rest adds no note and only moves the beat on. This must come before the pitch loop,
        // where "r" would be an unknown pitch.
        if (pitches == "r") return beat + *length;
        while (true) {
            auto plus = pitches.find('+');
            // With no further '+', plus is npos and substr takes all that remains. An empty name,
            // as after the last '+' in "C4+", is rejected by pitch_frequency.
            auto name = pitches.substr(0, plus);
            auto freq = pitch_frequency(name);
            if (!freq) fail("'" + w + "': unknown pitch '" + std::string(name) + "' (e.g. C4, F#3, Bb5)");
            t.notes.push_back({beat, *length, *freq, velocity});
            if (plus == std::string_view::npos) break;
            pitches = pitches.substr(plus + 1);
        }
        return beat + *length;
    }

    std::string_view text_;
    // Held by reference, so the name passed in must live as long as the parser, as it does within
    // parse_score.
    const std::string& source_;
    std::size_t pos_ = 0;
    int line_no_ = 0;
    // Views into text_, replaced by every next_line(); copy a word that is needed after that.
    std::vector<std::string_view> words_;
    Score score_;
};

}  // namespace

std::optional<double> pitch_frequency(std::string_view name) {
    // Semitones above C of the same octave, since octave numbers change at C and not at A.
    static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return std::nullopt;
    int semitone = kSemitone[name[0] - 'A'];
    // i moves past an accidental, if there is one, to the octave digit. Lower-case 'b' is a flat
    // and cannot be confused with the note B.
    std::size_t i = 1;
    if (name[i] == '#') ++semitone, ++i;
    else if (name[i] == 'b') --semitone, ++i;
    // Exactly one digit must remain. The size test comes first, so a name that ends after its
    // accidental is refused before name[i] is read.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return std::nullopt;
    // A4 gives 12 * 5 + 9 = 69, which is 440 Hz, and C4 gives 60, about 261.6 Hz. An accidental
    // may cross the octave: Cb4 gives 59, the same as B3.
    int midi = 12 * (name[i] - '0' + 1) + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

Score parse_score(std::string_view text, const std::string& source) {
    return Parser(text, source).run();
}

Score load_score(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    // The temporary text lasts until parse_score returns, and the Score holds its own strings, so
    // no view into the text is left behind.
    return parse_score(text.str(), path.string());
}

}  // namespace hc::synth
