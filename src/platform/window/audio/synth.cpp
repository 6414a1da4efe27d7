#include "platform/window/audio/synth.h"

#include <cmath>
#include <cstdint>

namespace vexo::window {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Noise that is the same on every run: the sounds are part of the program.
class Noise {
  public:
    float next() {
        state_ = state_ * 1664525u + 1013904223u;
        return float(state_ >> 8) / float(1u << 24) * 2.0f - 1.0f;
    }

  private:
    uint32_t state_ = 12345;
};

std::vector<float> silence(double seconds, int rate) {
    return std::vector<float>(size_t(seconds * rate), 0.0f);
}

// A pitch falling from `from_hz` to `to_hz`, square-ish and fading fast: a blaster shot.
std::vector<float> shot(int rate) {
    std::vector<float> out = silence(0.16, rate);
    Noise noise;
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / rate;
        const double hz = 1100 * std::exp(-t * 14) + 150;
        phase += hz / rate;
        const double square = std::sin(2 * kPi * phase) > 0 ? 1.0 : -1.0;
        const double fade = std::exp(-t * 22);
        out[i] = float((0.35 * square + 0.15 * noise.next()) * fade);
    }
    return out;
}

// Low rumbling noise with a thump: an explosion or a hit.
std::vector<float> hit(int rate) {
    std::vector<float> out = silence(0.7, rate);
    Noise noise;
    double low = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / rate;
        low += (noise.next() - low) * 0.08;  // a one-pole low-pass
        const double thump = std::sin(2 * kPi * 60 * t) * std::exp(-t * 12);
        out[i] = float((1.6 * low + 0.5 * thump) * std::exp(-t * 5));
    }
    return out;
}

// Two bright notes a fourth apart: a coin picked up.
std::vector<float> coin(int rate) {
    std::vector<float> out = silence(0.3, rate);
    const double step = 0.07;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / rate;
        const double hz = t < step ? 988 : 1319;
        const double since = t < step ? t : t - step;
        out[i] = float(0.4 * std::sin(2 * kPi * hz * t) * std::exp(-since * 9));
    }
    return out;
}

// A short tick: a button.
std::vector<float> click(int rate) {
    std::vector<float> out = silence(0.05, rate);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / rate;
        out[i] = float(0.4 * std::sin(2 * kPi * 1500 * t) * std::exp(-t * 90));
    }
    return out;
}

// A rising, wobbling sweep: a power coming on.
std::vector<float> power(int rate) {
    std::vector<float> out = silence(0.55, rate);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / rate;
        const double hz = 220 + 1400 * t + 30 * std::sin(2 * kPi * 12 * t);
        phase += hz / rate;
        const double triangle = 2 * std::abs(2 * (phase - std::floor(phase + 0.5))) - 1;
        const double envelope = std::min(1.0, t * 30) * std::exp(-t * 3);
        out[i] = float(0.35 * triangle * envelope);
    }
    return out;
}

double note_hz(int midi_note) {
    return 440 * std::pow(2.0, (midi_note - 69) / 12.0);
}

// Adds a plucked note that has faded out before `length` seconds are over.
void add_note(std::vector<float>& out, int rate, double start, double length, int midi_note,
              double loudness, bool bright) {
    const double hz = note_hz(midi_note);
    const size_t first = size_t(start * rate);
    const size_t count = size_t(length * rate);
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = double(i) / rate;
        const double attack = std::min(1.0, t * 200);
        const double release = std::min(1.0, (length - t) * 40);  // ends at zero: no click
        double wave = std::sin(2 * kPi * hz * t);
        if (bright)
            wave += 0.3 * std::sin(4 * kPi * hz * t);
        out[first + i] += float(loudness * wave * attack * release * std::exp(-t * 4));
    }
}

// Four bars of A minor, F, C and G at 120 beats a minute: a bass note on each beat and an
// arpeggio in eighths. Every note ends inside the loop, so it repeats without a seam.
std::vector<float> music(int rate) {
    constexpr double kBeat = 0.5;
    constexpr int kBeatsPerBar = 4;
    const int roots[] = {57, 53, 48, 55};  // A3, F3, C3, G3
    const bool minor[] = {true, false, false, false};
    std::vector<float> out = silence(kBeat * kBeatsPerBar * 4, rate);
    for (int bar = 0; bar < 4; ++bar) {
        const int root = roots[bar];
        const int chord[] = {root, root + (minor[bar] ? 3 : 4), root + 7, root + 12};
        for (int beat = 0; beat < kBeatsPerBar; ++beat) {
            const double start = (bar * kBeatsPerBar + beat) * kBeat;
            add_note(out, rate, start, kBeat, root - 12, 0.28, false);
            for (int eighth = 0; eighth < 2; ++eighth) {
                const int note = chord[(beat * 2 + eighth) % 4] + 12;
                add_note(out, rate, start + eighth * kBeat / 2, kBeat / 2, note, 0.12, true);
            }
        }
    }
    return out;
}

}  // namespace

std::vector<float> synthesize(SoundKind kind, int sample_rate) {
    switch (kind) {
        case SoundKind::Music:
            return music(sample_rate);
        case SoundKind::Shot:
            return shot(sample_rate);
        case SoundKind::Hit:
            return hit(sample_rate);
        case SoundKind::Coin:
            return coin(sample_rate);
        case SoundKind::Click:
            return click(sample_rate);
        case SoundKind::Power:
            return power(sample_rate);
    }
    return {};
}

}  // namespace vexo::window
