#pragma once
// Small building blocks for the game's sounds: oscillators, envelopes,
// filters, a reverb and a mono/stereo buffer with mixing helpers.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace synth {

constexpr int kRate = 44100;
constexpr double kPi = std::numbers::pi;
constexpr double kTau = 2.0 * kPi;

inline double Midi(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}
inline int Frames(double seconds) {
    return static_cast<int>(std::lround(seconds * kRate));
}

// Deterministic noise, so every run writes the same files.
class Noise {
public:
    explicit Noise(std::uint64_t seed = 0x9E3779B97F4A7C15ull) : _state(seed) {}
    double Next() {
        _state ^= _state << 13;
        _state ^= _state >> 7;
        _state ^= _state << 17;
        return static_cast<double>(_state >> 11) / static_cast<double>(1ull << 52) - 1.0;
    }

private:
    std::uint64_t _state;
};

// Exponential decay from 1 with the given time to fall by 60 dB.
inline double Decay(double t, double t60) {
    return t < 0 ? 0.0 : std::exp(-6.9077552789821 * t / t60);
}

// Attack-decay-sustain-release, t in seconds, gate = held length.
inline double Adsr(double t, double attack, double decay, double sustain, double release, double gate) {
    if (t < 0) return 0.0;
    auto held = [&](double u) {
        if (u < attack) return u / attack;
        if (u < attack + decay) return 1.0 - (1.0 - sustain) * (u - attack) / decay;
        return sustain;
    };
    if (t < gate) return held(t);
    const double r = t - gate;
    return r >= release ? 0.0 : held(gate) * (1.0 - r / release);
}

// A soft-cornered ramp up over `fade` at both ends of [0, length].
inline double Fades(double t, double length, double fade) {
    return std::clamp(std::min(t / fade, (length - t) / fade), 0.0, 1.0);
}

// Band-limited sawtooth and square by summing harmonics below the Nyquist frequency.
inline double Saw(double phase, double hz, int maxHarmonics = 40) {
    double s = 0.0;
    for (int k = 1; k <= maxHarmonics && k * hz < kRate * 0.45; ++k) s += std::sin(kTau * k * phase) / k;
    return s * (2.0 / kPi);
}
inline double Square(double phase, double hz, int maxHarmonics = 40) {
    double s = 0.0;
    for (int k = 1; k <= maxHarmonics && k * hz < kRate * 0.45; k += 2) s += std::sin(kTau * k * phase) / k;
    return s * (4.0 / kPi);
}
inline double Triangle(double phase) {
    const double p = phase - std::floor(phase);
    return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
}

// Two-operator FM bell: bright at the strike, mellowing as the index decays.
inline double Bell(double t, double hz, double t60, double ratio = 3.5, double index = 2.5) {
    if (t < 0) return 0.0;
    const double env = Decay(t, t60) * std::min(1.0, t / 0.002);
    const double mod = index * Decay(t, t60 * 0.4) * std::sin(kTau * hz * ratio * t);
    return env * std::sin(kTau * hz * t + mod);
}

// Plucked tone: a few harmonics that die away faster the higher they are.
inline double Pluck(double t, double hz, double t60) {
    if (t < 0) return 0.0;
    double s = 0.0;
    for (int k = 1; k <= 6; ++k) s += std::sin(kTau * hz * k * t) * Decay(t, t60 / k) / (k * k * 0.6 + 0.4);
    return s * std::min(1.0, t / 0.003);
}

// State-variable filter (Chamberlin), stable for centre frequencies below ~rate/6.
class Svf {
public:
    void Set(double hz, double q) {
        _f = 2.0 * std::sin(kPi * std::min(hz, kRate / 6.5) / kRate);
        _q = 1.0 / q;
    }
    // Returns {low, band, high}.
    void Process(double in, double& low, double& band, double& high) {
        _low += _f * _band;
        high = in - _low - _q * _band;
        _band += _f * high;
        low = _low;
        band = _band;
    }
    double Low(double in) {
        double l, b, h;
        Process(in, l, b, h);
        return l;
    }
    double Band(double in) {
        double l, b, h;
        Process(in, l, b, h);
        return b;
    }
    double High(double in) {
        double l, b, h;
        Process(in, l, b, h);
        return h;
    }

private:
    double _f = 0.1, _q = 1.0, _low = 0.0, _band = 0.0;
};

// A sound being built: interleaved doubles, mono or stereo.
struct Buffer {
    int channels = 1;
    std::vector<double> data;
    Buffer(int channelCount, double seconds)
        : channels(channelCount), data(static_cast<std::size_t>(Frames(seconds)) * channelCount) {}
    int FrameCount() const { return static_cast<int>(data.size()) / channels; }
    // Adds a mono value at frame i with a constant-power pan (-1 left .. 1 right).
    void Add(int i, double value, double pan = 0.0) {
        if (i < 0 || i >= FrameCount()) return;
        if (channels == 1) {
            data[static_cast<std::size_t>(i)] += value;
            return;
        }
        const double angle = (pan + 1.0) * kPi / 4.0;
        data[static_cast<std::size_t>(2 * i)] += value * std::cos(angle) * std::numbers::sqrt2;
        data[static_cast<std::size_t>(2 * i + 1)] += value * std::sin(angle) * std::numbers::sqrt2;
    }
    double Peak() const {
        double p = 0.0;
        for (double v : data) p = std::max(p, std::fabs(v));
        return p;
    }
    void Normalize(double peak) {
        const double p = Peak();
        if (p > 0)
            for (double& v : data) v *= peak / p;
    }
    // Fades the last `seconds` to silence, so no sound ends on a step.
    void FadeOut(double seconds) {
        const int n = Frames(seconds), total = FrameCount();
        for (int i = std::max(0, total - n); i < total; ++i)
            for (int c = 0; c < channels; ++c)
                data[static_cast<std::size_t>(i * channels + c)] *= static_cast<double>(total - 1 - i) / n;
    }
};

// Schroeder reverb: parallel combs into series all-passes, per channel.
class Reverb {
public:
    Reverb(double size, double damping, int channel) {
        static const int combs[] = {1557, 1617, 1491, 1422, 1277, 1356, 1188, 1116};
        static const int allpasses[] = {556, 441, 341, 225};
        for (int c : combs) _combs.push_back(Line(static_cast<int>(c * size) + channel * 23));
        for (int a : allpasses) _allpasses.push_back(Line(a + channel * 23));
        _damping = damping;
    }
    double Process(double in) {
        double out = 0.0;
        for (auto& c : _combs) {
            const double y = c.buffer[c.at];
            c.store = y * (1.0 - _damping) + c.store * _damping;
            c.buffer[c.at] = in + c.store * 0.84;
            c.at = (c.at + 1) % c.buffer.size();
            out += y;
        }
        out *= 0.125;
        for (auto& a : _allpasses) {
            const double y = a.buffer[a.at];
            a.buffer[a.at] = out + y * 0.5;
            a.at = (a.at + 1) % a.buffer.size();
            out = y - out;
        }
        return out;
    }

private:
    struct Line {
        explicit Line(int n) : buffer(static_cast<std::size_t>(n), 0.0) {}
        std::vector<double> buffer;
        std::size_t at = 0;
        double store = 0.0;
    };
    std::vector<Line> _combs, _allpasses;
    double _damping;
};

// Mixes in a reverberated copy of the buffer at `wet`.
inline void AddReverb(Buffer& b, double wet, double size = 1.0, double damping = 0.3) {
    for (int c = 0; c < b.channels; ++c) {
        Reverb r(size, damping, c);
        for (int i = 0; i < b.FrameCount(); ++i) {
            auto& v = b.data[static_cast<std::size_t>(i * b.channels + c)];
            v += wet * r.Process(v);
        }
    }
}

}  // namespace synth
