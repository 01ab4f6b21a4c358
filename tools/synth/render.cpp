// Renders a score: each note is one voice (oscillators, envelope, low-pass),
// mixed into the sound, then the mix is scaled to its target peak.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

#include "tools/synth/synth.h"

namespace hc::synth {

namespace {

// Falls from 1 at x = 0 to exactly 0 at x = 1 with an exponential-like bend,
// so decays sound natural yet a released note really ends.
double fall(double x) {
    // k sets the bend: at x = 0.5 the curve is already down to about 0.076. Subtracting the floor
    // and rescaling turns exp(-5) at x = 1 into an exact 0 and keeps x = 0 at 1.
    constexpr double k = 5;
    static const double floor = std::exp(-k);
    if (x >= 1) return 0;
    return (std::exp(-k * x) - floor) / (1 - floor);
}

// Level of a held note t seconds after its start. With attack 0.005, decay 0.3 and sustain 0.5, t
// = 0.155 is halfway through the decay and gives 0.5 + 0.5 * 0.076, about 0.54.
double attack_decay(const Instrument& ins, double t) {
    if (t < ins.attack) return t / ins.attack;
    t -= ins.attack;
    if (t < ins.decay) return ins.sustain + (1 - ins.sustain) * fall(t / ins.decay);
    return ins.sustain;
}

// The release falls from the level reached at note_off, not from the sustain level, so a note let
// go during its attack does not jump. Released halfway up the attack, it fades from 0.5.
double envelope(const Instrument& ins, double t, double note_off) {
    if (t < note_off) return attack_decay(ins, t);
    return attack_decay(ins, note_off) * fall((t - note_off) / ins.release);
}

// Phase counts cycles, not radians, and may grow past 1. Noise ignores it and advances the
// caller's generator state by one step per call.
double oscillator(Wave wave, double phase, std::uint32_t& noise) {
    switch (wave) {
        case Wave::Sine:
            return std::sin(2 * std::numbers::pi * phase);
        case Wave::Triangle:
            // Starts at 0 rising, like the sine, so the onset is smooth.
            return 1 - 4 * std::abs(phase + 0.25 - std::floor(phase + 0.25) - 0.5);
        case Wave::Noise:
            // These shifts can never leave a state of zero, so the caller must start from a
            // nonzero one.
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            return static_cast<double>(noise) / 2147483647.5 - 1;
    }
    return 0;
}

// ins points into the score's instrument map, so a Voice must not outlive the score.
struct Voice {
    const Instrument* ins;
    Note note;
    std::size_t start, off, end;  // in frames
};

void render_voice(const Voice& v, std::uint32_t seed, Audio& out, bool loop) {
    const Instrument& ins = *v.ins;
    const double dt = 1.0 / out.rate;
    const double note_off = static_cast<double>(v.off - v.start) * dt;
    // One-pole smoothing factor: a 1000 Hz cutoff at 44100 Hz gives about 0.133. Without a
    // low-pass it is 1, which makes the filter below pass its input straight through.
    const double lp = ins.lowpass ? 1 - std::exp(-2 * std::numbers::pi * *ins.lowpass * dt) : 1;
    const double gain = ins.volume * v.note.velocity;
    double gains[2] = {gain, gain};
    if (out.channels == 2) {
        // Pan -1..1 maps to an angle of 0..pi/2. The sqrt2 keeps a centred voice at plain gain on
        // both sides; hard left gives 1.414 times gain and 0.
        double angle = (ins.pan + 1) * std::numbers::pi / 4;  // equal power
        gains[0] = gain * std::cos(angle) * std::numbers::sqrt2;
        gains[1] = gain * std::sin(angle) * std::numbers::sqrt2;
    }
    const bool detuned = ins.detune_cents != 0;
    const double detune = std::pow(2.0, ins.detune_cents / 1200);
    double amp_sum = 0;
    for (const auto& p : ins.partials) amp_sum += p.amp;
    // Partials may all have amplitude 0; leaving here avoids the division by amp_sum below.
    if (amp_sum <= 0) return;

    // Two running phases per partial: 2 * i for the main oscillator, 2 * i + 1 for the detuned
    // one. Adding up small steps keeps the wave continuous while the pitch drop changes freq.
    std::vector<double> phase(ins.partials.size() * 2, 0.0);
    std::uint32_t noise = seed ? seed : 0x9e3779b9u;
    double filtered = 0;
    const std::size_t frames = out.frames();
    for (std::size_t f = v.start; f < v.end; ++f) {
        double t = static_cast<double>(f - v.start) * dt;
        double freq = v.note.freq;
        if (ins.drop_semitones > 0 && t < ins.drop_seconds)
            freq *= std::pow(2.0, ins.drop_semitones * fall(t / ins.drop_seconds) / 12);
        double s = 0;
        for (std::size_t i = 0; i < ins.partials.size(); ++i) {
            const auto& p = ins.partials[i];
            double a = oscillator(ins.wave, phase[2 * i], noise);
            phase[2 * i] += freq * p.ratio * dt;
            if (detuned) {
                a = 0.5 * (a + oscillator(ins.wave, phase[2 * i + 1], noise));
                phase[2 * i + 1] += freq * p.ratio * detune * dt;
            }
            s += p.amp * a;
        }
        // Dividing by amp_sum keeps the level independent of how many partials there are. The
        // envelope comes before the filter, so the low-pass also smooths its corners.
        s *= envelope(ins, t, note_off) / amp_sum;
        filtered += lp * (s - filtered);
        // A tail longer than the loop wraps as often as needed. Without a loop, render sized the
        // buffer to the latest voice end, so f is already in range.
        std::size_t at = loop ? f % frames : f;
        for (int c = 0; c < out.channels; ++c)
            out.samples[at * static_cast<std::size_t>(out.channels) + static_cast<std::size_t>(c)] +=
                static_cast<float>(filtered * gains[c]);
    }
}

}  // namespace

Audio render(const Score& score) {
    const double seconds_per_beat = 60.0 / score.tempo;
    auto to_frames = [&](double seconds) {
        return static_cast<std::size_t>(std::llround(seconds * kSampleRate));
    };

    std::vector<Voice> voices;
    std::size_t last = 0;
    for (const auto& track : score.tracks) {
        const Instrument& ins = score.instruments.at(track.instrument);
        for (const auto& n : track.notes) {
            // Each start is rounded from its absolute beat, so rounding errors do not pile up
            // along a track. At tempo 120, beat 1 is frame 22050.
            Voice v{&ins, n, to_frames(n.beat * seconds_per_beat), 0, 0};
            v.off = v.start + std::max<std::size_t>(1, to_frames(n.length * seconds_per_beat));
            // The extra frame takes in the point where the release has reached zero.
            v.end = v.off + to_frames(ins.release) + 1;
            last = std::max(last, v.end);
            voices.push_back(v);
        }
    }

    Audio out;
    out.channels = score.channels;
    const bool loop = score.loop_beats.has_value();
    // A loop is exactly its length; whatever rings past the loop point is
    // folded onto the start, which is where it sounds when the loop repeats.
    const std::size_t frames = loop ? to_frames(*score.loop_beats * seconds_per_beat) : last;
    out.samples.assign(std::max<std::size_t>(frames, 1) * static_cast<std::size_t>(out.channels), 0.0f);

    std::uint32_t seed = score.seed;
    for (const auto& v : voices) {
        // The seed advances for every voice, noise or not, so adding a note changes the noise of
        // all voices after it.
        seed = seed * 1664525u + 1013904223u;  // each noise voice its own, repeatable stream
        render_voice(v, seed, out, loop);
    }

    double peak = measure(out).peak;
    if (score.normalize) {
        // Normalizing scales quiet mixes up as well as loud ones down. A silent mix stays as it
        // is, since there is no peak to divide by.
        if (peak > 0) {
            float scale = static_cast<float>(*score.normalize / peak);
            for (auto& s : out.samples) s *= scale;
        }
    } else if (peak >= 1.0) {
        std::ostringstream msg;
        msg << "the mix peaks at " << peak << " and would clip: lower the volumes or add 'normalize'";
        throw RenderError(msg.str());
    }
    return out;
}

Levels measure(const Audio& audio) {
    Levels l;
    if (audio.samples.empty()) return l;
    double sum = 0, sum_sq = 0;
    for (float s : audio.samples) {
        l.peak = std::max(l.peak, static_cast<double>(std::abs(s)));
        sum += s;
        sum_sq += static_cast<double>(s) * s;
    }
    const auto n = static_cast<double>(audio.samples.size());
    l.dc = sum / n;
    l.rms = std::sqrt(sum_sq / n);
    const auto ch = static_cast<std::size_t>(audio.channels);
    // The early return for empty audio keeps frames() - 1 from wrapping below zero.
    const std::size_t last_frame = (audio.frames() - 1) * ch;
    for (std::size_t c = 0; c < ch; ++c) {
        l.first = std::max(l.first, static_cast<double>(std::abs(audio.samples[c])));
        l.last = std::max(l.last, static_cast<double>(std::abs(audio.samples[last_frame + c])));
    }
    return l;
}

}  // namespace hc::synth
