// The background track: 64 seconds at 90 beats a minute, 24 bars of
// Am7 - Fmaj7 - C - G in six passes that build up and settle back, so the
// end leads into the start. Everything that rings past the end (note tails,
// reverb) is folded onto the beginning, which makes the loop seamless.

#include <functional>
#include <memory>

#include "Synth.h"

using namespace synth;

namespace {

constexpr double kBeat = 60.0 / 90.0;
constexpr double kBar = 4 * kBeat;
constexpr int kBars = 24;
constexpr double kLength = kBars * kBar;  // 64 s
// Room for sound past the loop's end: the last pad starts at 61.33 s and runs 3.87 s, to 65.2 s,
// which leaves 2.8 s of the 68 for reverb.
constexpr double kTail = 4.0;

// Pitches are note numbers for Midi(). Bass builds on the root alone, while Pad and Arp use the
// four tones.
struct Chord {
    double root;
    double tones[4];
};
const Chord kChords[4] = {
    {45, {57, 60, 64, 67}},  // Am7
    {41, {53, 57, 60, 64}},  // Fmaj7
    {48, {60, 64, 67, 74}},  // Cadd9
    {43, {55, 59, 62, 67}},  // G
};

// Beat and length count in beats, not seconds. Bass measures beat from its bar, Melody from the
// first bar of the phrase.
struct Note {
    double beat, note, length;
};
// Two four-bar melodies, beats counted from the start of the phrase.
const Note kMelodyA[] = {
    {0, 76, 1.5}, {1.5, 74, 0.5}, {2, 72, 1},  {3, 69, 1},   {4, 72, 1},
    {5, 74, 0.5}, {5.5, 76, 1.5}, {7, 72, 1},  {8, 79, 1.5}, {9.5, 76, 0.5},
    {10, 74, 1},  {11, 72, 1},    {12, 74, 2}, {14, 71, 1},  {15, 74, 1},
};
const Note kMelodyB[] = {
    {0, 81, 1},   {1, 79, 0.5},   {1.5, 76, 1.5}, {3, 74, 0.5}, {3.5, 76, 0.5},
    {4, 72, 1.5}, {5.5, 69, 0.5}, {6, 72, 1},     {7, 77, 1},   {8, 76, 2},
    {10, 79, 1},  {11, 76, 1},    {12, 74, 1},    {13, 71, 1},  {14, 67, 2},
};

// Renders one voice from `start` (seconds) for `seconds` through `voice(t)`.
void Voice(Buffer& b, double start, double seconds, double pan, const std::function<double(double)>& voice) {
    // The voice gets its own time from 0, once per frame in rising order. Voices that keep a
    // filter, noise or phase between calls depend on that order.
    const int from = Frames(start), count = Frames(seconds);
    for (int i = 0; i < count; ++i) b.Add(from + i, voice(i / double(kRate)), pan);
}

void Pad(Buffer& b, int bar, double level) {
    const Chord& chord = kChords[bar % 4];
    const double start = bar * kBar;
    for (int k = 0; k < 4; ++k) {
        const double hz = Midi(chord.tones[k]);
        // Held by pointer because the lambda's captures are const, yet the filter must carry its
        // state from sample to sample. Each chord tone has its own.
        auto filter = std::make_shared<Svf>();
        filter->Set(1400, 0.7);
        // The extra 1.2 s covers the 1.1 s release, so each chord fades out under the next one.
        Voice(b, start, kBar + 1.2, k % 2 ? 0.35 : -0.35, [=](double t) {
            const double env = Adsr(t, 0.7, 0.5, 0.8, 1.1, kBar);
            // Two sines 0.3 % above and below the pitch beat slowly against the triangle and each
            // other, which keeps the held chord moving.
            const double tone = Triangle(hz * t) * 0.6 + std::sin(kTau * hz * 1.003 * t) * 0.4 +
                                std::sin(kTau * hz * 0.997 * t) * 0.3;
            return level * env * filter->Low(tone);
        });
    }
}

void Arp(Buffer& b, int bar, double level) {
    static const int pattern[8] = {0, 1, 2, 3, 2, 1, 2, 3};
    const Chord& chord = kChords[bar % 4];
    for (int step = 0; step < 8; ++step) {
        // An octave above the pad: over Am7 the steps play 69, 72, 76, 79, 76, 72, 76, 79. Steps
        // are half a beat (0.33 s) apart but ring for 1.4 s, so they overlap.
        const double hz = Midi(chord.tones[pattern[step]] + 12);
        const double accent = step % 2 ? 0.75 : 1.0;
        Voice(b, bar * kBar + step * kBeat / 2, 1.4, step % 2 ? 0.45 : -0.45,
              [=](double t) { return level * accent * Pluck(t, hz, 0.55); });
    }
}

void Bass(Buffer& b, int bar, double level) {
    const Chord& chord = kChords[bar % 4];
    // Root twice, then the fifth and the octave: 45, 45, 52, 57 under Am7.
    const Note line[] = {
        {0, chord.root, 1.4}, {1.5, chord.root, 0.45}, {2, chord.root + 7, 0.9}, {3, chord.root + 12, 0.9}};
    for (const auto& n : line) {
        const double hz = Midi(n.note);
        auto filter = std::make_shared<Svf>();
        filter->Set(380, 0.8);
        Voice(b, bar * kBar + n.beat * kBeat, n.length * kBeat + 0.3, 0.0, [=](double t) {
            const double env = Adsr(t, 0.01, 0.2, 0.7, 0.25, n.length * kBeat);
            return level * env * filter->Low(std::sin(kTau * hz * t) + 0.5 * Triangle(hz * t));
        });
    }
}

void Hats(Buffer& b, int bar, double level, std::uint64_t seed) {
    for (int k = 0; k < 4; ++k) {
        // Since k + 1 stays below 31, no two hits share a seed; bar 4 uses 125 to 128.
        auto noise = std::make_shared<Noise>(seed * 31 + static_cast<std::uint64_t>(k) + 1);
        auto filter = std::make_shared<Svf>();
        filter->Set(7500, 1.2);
        Voice(b, bar * kBar + (k + 0.5) * kBeat, 0.12, 0.2,
              [=](double t) { return level * Decay(t, 0.05) * filter->High(noise->Next()); });
    }
}

void Kick(Buffer& b, int bar, double level) {
    for (int k : {0, 2}) {
        // The pitch drops during the hit, so phase is summed frame by frame; multiplying the
        // current frequency by t would give a different sweep.
        auto phase = std::make_shared<double>(0.0);
        Voice(b, bar * kBar + k * kBeat, 0.4, 0.0, [=](double t) {
            *phase += (45.0 + 65.0 * Decay(t, 0.06)) / kRate;
            // The 2 ms ramp starts the hit from silence and avoids a click.
            return level * Decay(t, 0.3) * std::min(1.0, t / 0.002) * std::sin(kTau * *phase);
        });
    }
}

void Melody(Buffer& b, int firstBar, const Note* notes, std::size_t count, double level) {
    for (std::size_t k = 0; k < count; ++k) {
        const Note& n = notes[k];
        const double hz = Midi(n.note);
        const double gate = n.length * kBeat;
        Voice(b, firstBar * kBar + n.beat * kBeat, gate + 1.5, 0.05, [=](double t) {
            const double hold = Adsr(t, 0.01, 0.3, 0.6, 0.6, gate);
            const double vibrato = 1.0 + 0.003 * std::sin(kTau * 5.0 * t) * std::min(1.0, t / 0.4);
            // The bell keeps 0.4 of its strength once hold has faded, so it rings on after the
            // gate while the sine beneath it disappears.
            return level * (0.6 * Bell(t, hz * vibrato, 1.6, 1.0, 1.1) * (0.4 + 0.6 * hold) +
                            0.25 * hold * std::sin(kTau * hz * vibrato * t));
        });
    }
}

}  // namespace

Buffer Music() {
    Buffer b(2, kLength + kTail);
    for (int bar = 0; bar < kBars; ++bar) {
        // Pass 0 is pad and arpeggio only. Bass and hats join in pass 1, melody in 2, kick in 3;
        // pass 5 drops back to pad, arpeggio and a softer bass.
        const int pass = bar / 4;
        Pad(b, bar, 0.07);
        Arp(b, bar, pass == 0 ? 0.07 : pass == 4 ? 0.11 : 0.09);
        if (pass >= 1) Bass(b, bar, pass == 5 ? 0.16 : 0.2);
        if (pass >= 1 && pass <= 4) Hats(b, bar, pass >= 3 ? 0.05 : 0.03, static_cast<std::uint64_t>(bar));
        if (pass == 3 || pass == 4) Kick(b, bar, 0.22);
    }
    Melody(b, 8, kMelodyA, std::size(kMelodyA), 0.16);
    Melody(b, 12, kMelodyB, std::size(kMelodyB), 0.16);
    Melody(b, 16, kMelodyA, std::size(kMelodyA), 0.18);
    // Must run before the fold, so that the reverb's own tail lands in the extra seconds and wraps
    // round too.
    AddReverb(b, 0.3, 1.1, 0.35);

    // Fold the tail onto the start: the loop point then joins like any other instant.
    Buffer loop(2, kLength);
    // The size covers whole stereo frames, so wrapping keeps left and right in place; a sample at
    // 65 s is added at 1 s.
    const std::size_t loopSize = loop.data.size();
    for (std::size_t i = 0; i < b.data.size(); ++i) loop.data[i % loopSize] += b.data[i];
    // Comes after the fold, which can raise peaks in the opening. An input of 0.1 barely changes,
    // 1.0 becomes about 0.69, and nothing exceeds 0.83; Normalize then sets the final level.
    for (double& v : loop.data) v = std::tanh(v * 1.2) / 1.2;  // gentle ceiling for the busiest bars
    loop.Normalize(0.7);
    return loop;
}
