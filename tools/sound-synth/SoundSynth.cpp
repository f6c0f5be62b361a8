// Writes every sound of the game as a 16-bit WAV file into the given folder.
// make-sounds.sh turns them into the OGG files under assets/sounds/.
//
//   sound-synth OUT_DIR

#include <cstdio>
#include <functional>
#include <string>

#include "Synth.h"

using namespace synth;

namespace {

bool WriteWav(const std::string& path, const Buffer& b) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    auto u32 = [&](std::uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [&](std::uint16_t v) { std::fwrite(&v, 2, 1, f); };
    const auto bytes = static_cast<std::uint32_t>(b.data.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);
    u16(static_cast<std::uint16_t>(b.channels));
    u32(kRate);
    u32(static_cast<std::uint32_t>(kRate * b.channels * 2));
    u16(static_cast<std::uint16_t>(b.channels * 2));
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(bytes);
    for (double v : b.data) {
        const auto s = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
        std::fwrite(&s, 2, 1, f);
    }
    return std::fclose(f) == 0;
}

// ---- start-up and menus ----

// A bright rising arpeggio over a soft chord, with a sparkle on top.
Buffer SplashScreen() {
    Buffer b(1, 1.9);
    const double notes[] = {72, 76, 79, 84, 88};  // C5 E5 G5 C6 E6
    for (int n = 0; n < 5; ++n) {
        const double start = n * 0.09, hz = Midi(notes[n]);
        for (int i = Frames(start); i < b.FrameCount(); ++i) {
            const double t = i / double(kRate) - start;
            b.Add(i, 0.32 * Bell(t, hz, 1.4, 2.0, 1.6) + 0.12 * Bell(t, hz * 2.0, 0.5, 3.0, 1.0));
        }
    }
    for (double note : {60.0, 64.0, 67.0}) {
        const double hz = Midi(note);
        for (int i = 0; i < b.FrameCount(); ++i) {
            const double t = i / double(kRate);
            b.Add(i, 0.09 * Adsr(t, 0.25, 0.3, 0.7, 0.7, 1.0) *
                         (std::sin(kTau * hz * t) + 0.3 * Triangle(hz * 2.0 * t)));
        }
    }
    Noise noise(7);
    Svf shimmer;
    shimmer.Set(6000, 2.0);
    for (int i = Frames(0.36); i < b.FrameCount(); ++i) {
        const double t = i / double(kRate) - 0.36;
        b.Add(i, 0.05 * Decay(t, 0.8) * shimmer.Band(noise.Next()));
    }
    AddReverb(b, 0.35, 1.0, 0.25);
    b.FadeOut(0.25);
    b.Normalize(0.85);
    return b;
}

// Two soft bell notes, a fifth apart.
Buffer MenuScreen() {
    Buffer b(1, 1.2);
    const struct { double at, note; } notes[] = {{0.0, 79}, {0.14, 86}};  // G5 D6
    for (const auto& n : notes)
        for (int i = Frames(n.at); i < b.FrameCount(); ++i) {
            const double t = i / double(kRate) - n.at;
            b.Add(i, 0.4 * Bell(t, Midi(n.note), 1.0, 1.0, 0.8) * std::min(1.0, t / 0.01));
        }
    AddReverb(b, 0.3, 0.9, 0.4);
    b.FadeOut(0.2);
    b.Normalize(0.5);
    return b;
}

// "Ready": three quick plucks climbing an octave and a fifth, ending on a held shimmer.
Buffer LevelStart() {
    Buffer b(1, 1.0);
    const double notes[] = {67, 72, 79};  // G4 C5 G5
    for (int n = 0; n < 3; ++n) {
        const double start = n * 0.1, hz = Midi(notes[n]);
        for (int i = Frames(start); i < b.FrameCount(); ++i) {
            const double t = i / double(kRate) - start;
            b.Add(i, 0.35 * Pluck(t, hz, n == 2 ? 0.8 : 0.35) +
                         (n == 2 ? 0.15 * Bell(t, hz * 2, 0.7, 1.0, 0.5) : 0.0));
        }
    }
    AddReverb(b, 0.25, 0.8, 0.3);
    b.FadeOut(0.15);
    b.Normalize(0.8);
    return b;
}

// A crisp tick: a tiny noise transient with a high resonant blip.
Buffer ButtonClick() {
    Buffer b(1, 0.07);
    Noise noise(3);
    Svf f;
    f.Set(3500, 4.0);
    for (int i = 0; i < b.FrameCount(); ++i) {
        const double t = i / double(kRate);
        b.Add(i, 0.6 * Decay(t, 0.012) * f.Band(noise.Next()) +
                     0.5 * Decay(t, 0.02) * std::sin(kTau * 1800 * t));
    }
    b.FadeOut(0.01);
    b.Normalize(0.6);
    return b;
}

// ---- tile actions ----

// A flip: a fast airy swish that rises, then the tap of the tile landing.
Buffer TileFlip() {
    Buffer b(1, 0.28);
    Noise noise(11);
    Svf f, g;  // two band-passes in a row: an airy swish, not a hiss
    for (int i = 0; i < b.FrameCount(); ++i) {
        const double t = i / double(kRate);
        const double sweep = t / 0.16;
        const double centre = 900 + 3000 * std::min(sweep, 1.0);
        f.Set(centre, 2.0);
        g.Set(centre, 2.0);
        const double swish = std::sin(kPi * std::clamp(sweep, 0.0, 1.0));
        b.Add(i, 0.55 * swish * swish * g.Band(f.Band(noise.Next())));
        const double tap = t - 0.16;
        if (tap >= 0)
            b.Add(i,
                  0.5 * Decay(tap, 0.05) * (std::sin(kTau * 620 * tap) + 0.5 * std::sin(kTau * 1430 * tap)));
    }
    b.FadeOut(0.02);
    b.Normalize(0.75);
    return b;
}

// A turn: a whoosh whose band swings up and back down, swelling and fading.
Buffer TileRotate() {
    Buffer b(1, 0.36);
    Noise noise(17);
    Svf f, g, lp;  // two band-passes in a row, then a low-pass: air moving, not a hiss
    lp.Set(4000, 0.7);
    for (int i = 0; i < b.FrameCount(); ++i) {
        const double t = i / double(kRate), u = t / 0.36;
        const double centre = 300 + 1500 * std::sin(kPi * u);
        f.Set(centre, 1.6);
        g.Set(centre, 1.6);
        const double env = std::pow(std::sin(kPi * u), 1.6);
        b.Add(i, env * lp.Low(g.Band(f.Band(noise.Next()))));
    }
    b.Normalize(0.7);
    return b;
}

// A match: a quick major-third pair of bright bells with a glitter tail.
Buffer TileMatchSuccess() {
    Buffer b(1, 0.8);
    const struct { double at, note; } notes[] = {{0.0, 84}, {0.08, 88}, {0.16, 91}};  // C6 E6 G6
    for (const auto& n : notes)
        for (int i = Frames(n.at); i < b.FrameCount(); ++i) {
            const double t = i / double(kRate) - n.at;
            b.Add(i, 0.35 * Bell(t, Midi(n.note), 0.6, 2.0, 1.2));
        }
    Noise noise(23);
    Svf f;
    f.Set(7000, 3.0);
    for (int i = Frames(0.16); i < b.FrameCount(); ++i) {
        const double t = i / double(kRate) - 0.16;
        b.Add(i, 0.06 * Decay(t, 0.4) * f.Band(noise.Next()));
    }
    AddReverb(b, 0.2, 0.7, 0.3);
    b.FadeOut(0.1);
    b.Normalize(0.85);
    return b;
}

// A refusal: a dull low double "bonk", falling, muffled.
Buffer TileMatchFail() {
    Buffer b(1, 0.5);
    Svf lp;
    lp.Set(700, 0.8);
    const struct { double at, hz; } notes[] = {{0.0, 196.0}, {0.14, 155.6}};  // G3, D#3
    for (int i = 0; i < b.FrameCount(); ++i) {
        double s = 0.0;
        for (const auto& n : notes) {
            const double t = i / double(kRate) - n.at;
            if (t < 0) continue;
            s += Decay(t, 0.28) * std::min(1.0, t / 0.004) * Square(n.hz * t * (1.0 - 0.04 * t), n.hz, 12);
        }
        b.Add(i, lp.Low(s));
    }
    b.FadeOut(0.05);
    b.Normalize(0.8);
    return b;
}

// A drop: a soft low thud with a falling body and a brief muffled knock.
Buffer TileDrop() {
    Buffer b(1, 0.3);
    Noise noise(29);
    Svf lp;
    lp.Set(500, 0.9);
    double phase = 0.0;
    for (int i = 0; i < b.FrameCount(); ++i) {
        const double t = i / double(kRate);
        const double hz = 55.0 + 70.0 * Decay(t, 0.08);
        phase += hz / kRate;
        b.Add(i, 0.8 * Decay(t, 0.22) * std::min(1.0, t / 0.002) * std::sin(kTau * phase) +
                     0.6 * Decay(t, 0.03) * lp.Low(noise.Next()));
    }
    b.FadeOut(0.03);
    b.Normalize(0.9);
    return b;
}

// ---- level end ----

// A brass-like voice: a sawtooth whose brightness opens with the attack.
double Brass(double t, double hz, double gate, Svf& filter) {
    const double env = Adsr(t, 0.03, 0.15, 0.75, 0.25, gate);
    filter.Set(hz * (1.5 + 5.0 * env), 0.9);
    const double vibrato = 1.0 + 0.004 * std::sin(kTau * 5.5 * t) * std::min(1.0, t / 0.3);
    return env * filter.Low(Saw(hz * vibrato * t, hz, 30));
}

// A fanfare: three pick-up notes and a held major chord.
Buffer LevelCompleted() {
    Buffer b(1, 2.4);
    struct Note {
        double at, note, gate;
    };
    const Note notes[] = {{0.0, 67, 0.12}, {0.15, 67, 0.12}, {0.3, 67, 0.12}, {0.45, 72, 1.2},
                          {0.45, 76, 1.2}, {0.45, 79, 1.2},  {0.45, 84, 1.2}};
    for (const auto& n : notes) {
        Svf filter;
        const double hz = Midi(n.note);
        for (int i = Frames(n.at); i < b.FrameCount(); ++i) {
            const double t = i / double(kRate) - n.at;
            if (t > n.gate + 0.3) break;
            b.Add(i, 0.3 * Brass(t, hz, n.gate, filter));
        }
    }
    // Timpani-ish roll under the chord.
    for (int i = Frames(0.45); i < b.FrameCount(); ++i) {
        const double t = i / double(kRate) - 0.45;
        b.Add(i, 0.35 * Decay(t, 0.9) * std::sin(kTau * 65.4 * t));
    }
    AddReverb(b, 0.3, 1.0, 0.3);
    b.FadeOut(0.3);
    b.Normalize(0.9);
    return b;
}

// Game over: a slow falling chromatic phrase that sags at the end.
Buffer GameOver() {
    Buffer b(1, 2.6);
    struct Note {
        double at, note, gate;
    };
    const Note notes[] = {{0.0, 67, 0.3}, {0.38, 66, 0.3}, {0.76, 65, 0.3}, {1.14, 64, 0.9}};  // G4 F#4 F4 E4
    for (std::size_t k = 0; k < 4; ++k) {
        const auto& n = notes[k];
        Svf filter;
        const double hz = Midi(n.note);
        double phase = 0.0;
        for (int i = Frames(n.at); i < b.FrameCount(); ++i) {
            const double t = i / double(kRate) - n.at;
            if (t > n.gate + 0.4) break;
            // The last note droops and wobbles, like a sigh.
            const double bend = k == 3 ? std::pow(2.0, -1.5 * std::max(0.0, t - 0.3) / 12.0) : 1.0;
            const double wobble = 1.0 + (k == 3 ? 0.012 : 0.004) * std::sin(kTau * 5.0 * t);
            phase += hz * bend * wobble / kRate;
            const double env = Adsr(t, 0.04, 0.1, 0.8, 0.35, n.gate);
            filter.Set(hz * 3.0, 0.8);
            b.Add(i, 0.4 * env * filter.Low(0.6 * Square(phase, hz, 10) + 0.4 * Saw(phase, hz, 10)));
        }
    }
    AddReverb(b, 0.3, 1.0, 0.35);
    b.FadeOut(0.3);
    b.Normalize(0.85);
    return b;
}

// ---- the last ten seconds ----

// A wooden tick.
Buffer TimeLow() {
    Buffer b(1, 0.12);
    Noise noise(31);
    Svf f;
    f.Set(1900, 8.0);
    for (int i = 0; i < b.FrameCount(); ++i) {
        const double t = i / double(kRate);
        b.Add(i, Decay(t, 0.05) * (0.5 * f.Band(noise.Next()) + 0.6 * std::sin(kTau * 1250 * t)));
    }
    b.FadeOut(0.02);
    b.Normalize(0.6);
    return b;
}

// A sharper, higher double-edged beep.
Buffer TimeCritical() {
    Buffer b(1, 0.16);
    Svf lp;
    lp.Set(5000, 0.7);
    for (int i = 0; i < b.FrameCount(); ++i) {
        const double t = i / double(kRate);
        const double env = std::min(1.0, t / 0.003) * Decay(t, 0.12);
        b.Add(i, env * lp.Low(0.6 * Square(2093.0 * t, 2093.0, 5) + 0.4 * std::sin(kTau * 1046.5 * t)));
    }
    b.FadeOut(0.03);
    b.Normalize(0.75);
    return b;
}

// Time up: a bright alarm bell struck twice in quick succession (under a second).
Buffer TimeUp() {
    Buffer b(1, 0.95);
    for (double at : {0.0, 0.16}) {
        for (int i = Frames(at); i < b.FrameCount(); ++i) {
            const double t = i / double(kRate) - at;
            b.Add(i, 0.45 * Bell(t, 1318.5, 0.6, 2.76, 2.0) + 0.3 * Bell(t, 987.8, 0.7, 1.0, 0.7));
        }
    }
    b.FadeOut(0.2);
    b.Normalize(0.9);
    return b;
}

}  // namespace

Buffer Music();  // Music.cpp

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    const std::pair<const char*, std::function<Buffer()>> sounds[] = {
        {"SplashScreen", SplashScreen},
        {"MenuScreen", MenuScreen},
        {"LevelStart", LevelStart},
        {"ButtonClick", ButtonClick},
        {"TileFlip", TileFlip},
        {"TileRotate", TileRotate},
        {"TileMatchSuccess", TileMatchSuccess},
        {"TileMatchFail", TileMatchFail},
        {"TileDrop", TileDrop},
        {"LevelCompleted", LevelCompleted},
        {"GameOver", GameOver},
        {"TimeLow", TimeLow},
        {"TimeCritical", TimeCritical},
        {"TimeUp", TimeUp},
        {"Music", Music},
    };
    for (const auto& [name, make] : sounds) {
        const Buffer b = make();
        const std::string path = out + "/" + name + ".wav";
        if (!WriteWav(path, b)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%-18s %6.2f s  %s\n", name, b.FrameCount() / double(kRate),
                    b.channels == 2 ? "stereo" : "mono");
    }
    return 0;
}
