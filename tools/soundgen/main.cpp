// soundgen: synthesises the game's music and effects and writes them as 16-bit mono
// WAV files (22050 Hz keeps the files small; the sounds are simple and bright). Each
// clip is normalised to -1 dBFS, so nothing clips. Music loops seamlessly: notes that
// ring past the end wrap around to the start of the buffer.
//   soundgen [OUTPUT_DIR]   (default: the source tree's assets/Audio)
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// Renders each clip from code into a float buffer and saves it as a WAV file. Clip functions mix
// notes and drum hits into the buffer by adding samples, so sounds may overlap and exceed full
// scale until normalisation. Each note combines an oscillator driven by a running phase with an
// envelope taken from its voice settings. For each table entry, main resets the noise state,
// builds the clip, fades it if it is an effect, scales it, then writes it. The noise state is the
// only data shared between clips.
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<float>;

// Equal temperament around note 69 at 440 Hz; 12 steps up doubles the frequency, so 81 gives 880
// Hz.
double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

enum class Wave { Sine, Triangle, Square, Saw, Noise };

uint32_t g_Noise = 22222;
// Steps the shared state with unsigned arithmetic, whose wraparound is well defined. The shift
// keeps the upper 24 bits, so the result lies from -1 up to just below 1. Each call advances the
// sequence, so adding a call changes the noise later in the same clip.
double Noise() {
  g_Noise = g_Noise * 1664525u + 1013904223u;
  return static_cast<double>(g_Noise >> 8) / 8388608.0 - 1.0;
}

// Soft-edged oscillators: squares and saws are rounded with a few harmonics so that
// they stay friendly at 22 kHz instead of buzzing.
double Osc(Wave w, double phase) {
  // Only the fraction of a cycle matters, so callers can let the phase grow without wrapping it.
  double p = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine: return std::sin(2 * kPi * p);
    case Wave::Triangle: return 1.0 - 4.0 * std::fabs(p - 0.5);
    case Wave::Square: {
      double s = 0;
      // Odd harmonics at 1/k build the square. Stopping at 7 also limits aliasing: the highest
      // square note here, 88 at about 1319 Hz, tops out near 9.2 kHz, below half the sample rate.
      for (int k = 1; k <= 7; k += 2) s += std::sin(2 * kPi * k * p) / k;
      return s * 1.1;
    }
    case Wave::Saw: {
      double s = 0;
      for (int k = 1; k <= 6; ++k) s += std::sin(2 * kPi * k * p) / k;
      return s * 0.6;
    }
    // Phase is ignored here, so pitch, glide and vibrato have no effect on this wave.
    case Wave::Noise: return Noise();
  }
  return 0;
}

// Times are in seconds and sustain is a level relative to the attack's peak of 1. The clips fill
// this by position, so reordering fields would silently change their sounds.
struct Voice {
  Wave wave = Wave::Sine;
  double attack = 0.005, decay = 0.1, sustain = 0.6, release = 0.1;
  double vibrato = 0.0;  // semitones
  double glide = 0.0;    // semitones over the note
};

// Rises to 1, falls to the sustain level and holds. With attack 0.005, decay 0.08 and sustain 0.7,
// the level at 0.045 s is 0.85. A zero attack or decay skips its branch, so nothing is divided by
// zero.
double Envelope(const Voice& v, double t, double length) {
  double e;
  if (t < v.attack) e = t / v.attack;
  else if (t < v.attack + v.decay) e = 1.0 - (1.0 - v.sustain) * (t - v.attack) / v.decay;
  else e = v.sustain;
  // Release scales whatever level the earlier stages give, so a note shorter than its attack and
  // decay still fades smoothly.
  if (t > length) e *= std::max(0.0, 1.0 - (t - length) / v.release);
  return e;
}

// Adds one note starting at `start` seconds; wraps around when `wrap` (loops).
void Note(Buffer& b, const Voice& v, int midi, double start, double length, double gain, bool wrap = false) {
  // The release comes after the given length, so a note occupies more time than its caller's
  // length.
  double total = length + v.release;
  size_t n = static_cast<size_t>(total * kRate);
  size_t s0 = static_cast<size_t>(start * kRate);
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / kRate;
    // Glide is spread over the release too. Vibrato runs at 5.5 Hz and deepens to full over the
    // first quarter second, so short notes barely waver.
    double semis = v.glide * (t / total) + v.vibrato * std::sin(2 * kPi * 5.5 * t) * std::min(1.0, t * 4);
    double hz = NoteHz(midi) * std::pow(2.0, semis / 12.0);
    // Accumulating phase sample by sample keeps the wave continuous while the pitch moves;
    // computing it as frequency times time would distort the glide.
    phase += hz / kRate;
    size_t idx = s0 + i;
    if (idx >= b.size()) {
      if (!wrap) break;
      // Wrapping needs a non-empty buffer, since the index is taken modulo its size.
      idx %= b.size();
    }
    b[idx] += static_cast<float>(Osc(v.wave, phase) * Envelope(v, t, length) * gain);
  }
}

// A drum hit: a pitch-dropping sine (kick), noise (hat), or both (snare).
void Drum(Buffer& b, char kind, double start, double gain) {
  // Hits are cut at the buffer's end rather than wrapped. The gameplay loop's last hat starts half
  // a beat, about 0.23 s, before the end and lasts 0.05 s, so it fits.
  size_t s0 = static_cast<size_t>(start * kRate);
  double len = kind == 'k' ? 0.25 : kind == 's' ? 0.18 : 0.05;
  size_t n = static_cast<size_t>(len * kRate);
  double phase = 0;
  double lp = 0;
  for (size_t i = 0; i < n && s0 + i < b.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    // By the end of each hit the decay has reached about 3% or less, for example exp(-3.5) for the
    // kick, so the stop is hardly audible.
    double env = std::exp(-t * (kind == 'h' ? 90 : kind == 's' ? 22 : 14));
    double v = 0;
    if (kind == 'k') {
      // The kick starts at 170 Hz and sinks towards 50 Hz.
      phase += (50 + 120 * std::exp(-t * 35)) / kRate;
      v = std::sin(2 * kPi * phase);
    } else if (kind == 's') {
      phase += 190.0 / kRate;
      lp += (Noise() - lp) * 0.5;
      v = 0.45 * std::sin(2 * kPi * phase) + 0.7 * lp;
    } else {
      double nz = Noise();
      // Subtracts the low-pass value from before this sample's update, leaving the fast changes.
      v = nz - lp;  // high-passed noise
      lp += (nz - lp) * 0.3;
    }
    b[s0 + i] += static_cast<float>(v * env * gain);
  }
}

void Normalise(Buffer& b, double peakDb) {
  float peak = 0;
  for (float s : b) peak = std::max(peak, std::fabs(s));
  // A silent buffer is left as it is, which avoids dividing by zero.
  if (peak <= 0) return;
  float g = static_cast<float>(std::pow(10.0, peakDb / 20.0) / peak);
  for (float& s : b) s *= g;
}

// Short fades at both ends of effects so they start and stop without a click.
void Fade(Buffer& b, double seconds) {
  // Capping at half the buffer keeps the two ramps from overlapping. At 3 ms the ramp is 66
  // samples, and a length of zero skips the loop and its division.
  size_t n = std::min(b.size() / 2, static_cast<size_t>(seconds * kRate));
  for (size_t i = 0; i < n; ++i) {
    float g = static_cast<float>(i) / static_cast<float>(n);
    b[i] *= g;
    b[b.size() - 1 - i] *= g;
  }
}

// Writes a 44-byte header and then the samples. Integers go out in the machine's own byte order,
// so the result is valid WAV on little-endian hosts.
bool WriteWav(const std::filesystem::path& file, const Buffer& b) {
  std::ofstream out(file, std::ios::binary);
  if (!out) return false;
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  uint32_t data = static_cast<uint32_t>(b.size() * 2);
  out.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes, hence 36 rather than 44.
  u32(36 + data);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(1);
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(data);
  for (float s : b) {
    // Clamping comes before the conversion so that an out-of-range sample saturates instead of
    // wrapping to the opposite sign.
    long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
    u16(static_cast<uint16_t>(static_cast<int16_t>(v)));
  }
  return static_cast<bool>(out);
}

Buffer Make(double seconds) { return Buffer(static_cast<size_t>(seconds * kRate), 0.0f); }

// ---------------------------------------------------------------- music
// A bouncy loop in C major: I-V-vi-IV, square lead, triangle bass, soft chords, drums.
Buffer MusicGameplay() {
  const double bpm = 128, beat = 60.0 / bpm;
  const int bars = 20;
  // 80 beats of 0.46875 s make 37.5 s. The bar count should stay a multiple of 4 so the chord
  // cycle is complete at the loop point.
  Buffer b = Make(bars * 4 * beat);
  const int roots[4] = {48, 43, 45, 41};  // C, G, A, F
  const int thirds[4][3] = {{0, 4, 7}, {0, 4, 7}, {0, 3, 7}, {0, 4, 7}};
  Voice bass{Wave::Triangle, 0.005, 0.08, 0.7, 0.05};
  Voice pad{Wave::Saw, 0.02, 0.2, 0.35, 0.15};
  Voice lead{Wave::Square, 0.005, 0.06, 0.5, 0.08, 0.15};
  Voice bell{Wave::Sine, 0.002, 0.25, 0.0, 0.2};
  // Two melody phrases in scale steps of C major pentatonic, eighth notes (-1 rests).
  const int phraseA[16] = {4, 4, 5, 7, 5, 4, 2, -1, 4, 5, 7, 9, 7, 5, 4, -1};
  const int phraseB[16] = {7, 9, 7, 5, 4, 2, 4, -1, 2, 4, 5, 4, 2, 0, 2, -1};
  const int scale[10] = {60, 62, 64, 67, 69, 72, 74, 76, 79, 81};
  for (int bar = 0; bar < bars; ++bar) {
    int c = bar % 4;
    double t0 = bar * 4 * beat;
    // Eighth notes alternate between the low root and its octave. The last one lasts 0.2375 s but
    // starts 0.2344 s before the end, so its tail wraps to the start.
    for (int q = 0; q < 8; ++q) Note(b, bass, roots[c] - 12 + (q % 2 ? 12 : 0), t0 + q * beat / 2, beat * 0.4, 0.5, true);
    for (int k = 0; k < 3; ++k)
      for (int h = 0; h < 2; ++h) Note(b, pad, roots[c] + 12 + thirds[c][k], t0 + h * 2 * beat + beat, beat * 0.5, 0.09, true);
    bool intro = bar < 2;
    if (!intro) {
      // Phrases last two bars and swap; after the intro, bars 2 and 3 take phraseB, and bars 4 and
      // 5 take phraseA.
      const int* phrase = (bar / 2) % 2 ? phraseB : phraseA;
      for (int e = 0; e < 8; ++e) {
        int step = phrase[(bar % 2) * 8 + e];
        if (step >= 0) Note(b, lead, scale[step], t0 + e * beat / 2, beat * 0.42, 0.22, true);
      }
      if (bar % 4 == 3) Note(b, bell, 84, t0 + 3.5 * beat, beat, 0.2, true);
    }
    for (int q = 0; q < 4; ++q) {
      Drum(b, 'k', t0 + q * beat, 0.6);
      if (q % 2) Drum(b, 's', t0 + q * beat, 0.35);
      Drum(b, 'h', t0 + q * beat + beat / 2, 0.18);
    }
  }
  return b;
}

// A gentle menu tune: F-Dm-Bb-C, bell melody over soft chords.
Buffer MusicMenu() {
  const double bpm = 96, beat = 60.0 / bpm;
  const int bars = 8;
  Buffer b = Make(bars * 4 * beat);
  const int roots[4] = {53, 50, 46, 48};
  const bool minor[4] = {false, true, false, false};
  Voice pad{Wave::Triangle, 0.08, 0.3, 0.5, 0.3};
  Voice bass{Wave::Sine, 0.01, 0.2, 0.6, 0.1};
  Voice bell{Wave::Sine, 0.003, 0.5, 0.0, 0.35, 0.05};
  const int melody[8][4] = {{72, 69, 72, 74}, {74, 72, 69, 65}, {70, 72, 74, 77}, {76, 74, 72, -1},
                            {72, 74, 77, 74}, {74, 72, 69, 72}, {70, 69, 67, 65}, {67, 69, 72, -1}};
  for (int bar = 0; bar < bars; ++bar) {
    int c = bar % 4;
    double t0 = bar * 4 * beat;
    Note(b, bass, roots[c] - 12, t0, beat * 1.8, 0.45, true);
    Note(b, bass, roots[c] - 12, t0 + 2 * beat, beat * 1.8, 0.4, true);
    int third = minor[c] ? 3 : 4;
    // Each chord lasts 2.55 s with its release against a 2.5 s bar, so it overlaps the next one,
    // and the last overlaps the loop's start.
    for (int k : {0, third, 7}) Note(b, pad, roots[c] + 12 + k, t0, beat * 3.6, 0.08, true);
    for (int q = 0; q < 4; ++q)
      if (melody[bar][q] >= 0) Note(b, bell, melody[bar][q], t0 + q * beat, beat * 0.8, 0.3, true);
  }
  return b;
}

// ---------------------------------------------------------------- effects
Buffer ButtonClick() {
  Buffer b = Make(0.07);
  // The -12 glide drops the click an octave over its 0.05 s.
  Voice v{Wave::Sine, 0.001, 0.04, 0.0, 0.02, 0.0, -12};
  Note(b, v, 91, 0, 0.03, 1.0);
  return b;
}

Buffer StartGame() {
  Buffer b = Make(0.9);
  Voice v{Wave::Square, 0.004, 0.08, 0.5, 0.12, 0.1};
  int notes[4] = {60, 64, 67, 72};
  for (int i = 0; i < 4; ++i) Note(b, v, notes[i], i * 0.11, i == 3 ? 0.35 : 0.09, 0.5);
  Voice sparkle{Wave::Sine, 0.002, 0.2, 0.0, 0.2};
  Note(b, sparkle, 96, 0.44, 0.2, 0.25);
  return b;
}

Buffer WinSalute() {
  Buffer b = Make(1.9);
  Voice brass{Wave::Saw, 0.02, 0.1, 0.7, 0.25, 0.12};
  int notes[4] = {67, 72, 76, 79};
  double at[4] = {0, 0.16, 0.32, 0.48};
  for (int i = 0; i < 3; ++i) Note(b, brass, notes[i], at[i], 0.12, 0.5);
  for (int k : {72, 76, 79, 84}) Note(b, brass, k, 0.48, 0.95, 0.28);
  Voice bell{Wave::Sine, 0.002, 0.4, 0.0, 0.3};
  for (int i = 0; i < 4; ++i) Note(b, bell, 91 + (i % 2) * 5, 0.55 + i * 0.12, 0.3, 0.18);
  for (int i = 0; i < 3; ++i) Drum(b, 's', at[i], 0.25);
  Drum(b, 'k', 0.48, 0.6);
  return b;
}

Buffer LoseSound() {
  Buffer b = Make(1.5);
  // Each note sinks one semitone, towards the pitch where the next begins.
  Voice v{Wave::Triangle, 0.01, 0.1, 0.8, 0.15, 0.35, -1.0};
  int notes[3] = {67, 66, 65};
  for (int i = 0; i < 3; ++i) Note(b, v, notes[i], i * 0.28, 0.22, 0.6);
  Voice last{Wave::Triangle, 0.01, 0.2, 0.8, 0.3, 0.6, -2.5};
  // This note would run to 1.59 s, so the buffer cuts it at 1.5 s during its release, and the
  // later fade smooths the cut.
  Note(b, last, 64, 0.84, 0.45, 0.6);
  return b;
}

Buffer HitVoice() {
  // A cartoon "oof": a falling buzz through a one-pole low-pass, with a breathy onset.
  Buffer b = Make(0.32);
  double phase = 0, lp = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    // Pitch falls from 330 Hz to about 119 Hz by the end of the clip.
    double hz = 330 * std::exp(-t * 3.2);
    phase += hz / kRate;
    double src = Osc(Wave::Saw, phase) + (t < 0.04 ? 0.6 * Noise() : 0.0);
    lp += (src - lp) * 0.18;
    double env = std::min(1.0, t / 0.01) * std::exp(-t * 7);
    b[i] = static_cast<float>(lp * env);
  }
  return b;
}

Buffer Jump() {
  Buffer b = Make(0.28);
  // The glide lifts note 55 by 19 semitones to 74; the quieter triangle does the same an octave
  // higher.
  Voice v{Wave::Sine, 0.003, 0.18, 0.2, 0.05, 0.0, 19};
  Note(b, v, 55, 0, 0.2, 1.0);
  Voice t{Wave::Triangle, 0.003, 0.15, 0.0, 0.05, 0.0, 19};
  Note(b, t, 67, 0, 0.18, 0.3);
  return b;
}

Buffer EatPea() {
  Buffer b = Make(0.2);
  Voice v{Wave::Square, 0.002, 0.05, 0.3, 0.04};
  Note(b, v, 81, 0, 0.04, 0.5);
  Note(b, v, 88, 0.05, 0.07, 0.5);
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  // One optional argument, the folder; anything that looks like an option is not one.
  if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
    bool help = argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help");
    std::fprintf(help ? stdout : stderr, "%susage: soundgen [OUTPUT_DIR]   (default: the source tree's assets/Audio)\n",
                 help ? "" : "soundgen: unexpected arguments\n");
    return help ? 0 : 2;
  }
  // QM_SOURCE_DIR must be defined as a string when compiling, even if a folder is always passed.
  std::filesystem::path dir = argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::path(QM_SOURCE_DIR) / "assets" / "Audio";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "soundgen: cannot create %s (%s)\n", dir.string().c_str(), ec.message().c_str());
    return 1;
  }
  struct Clip {
    const char* name;
    std::function<Buffer()> make;
    bool music;
  };
  const Clip clips[] = {{"music_gameplay", MusicGameplay, true}, {"music_menu", MusicMenu, true},
                        {"button_click", ButtonClick, false},     {"start_game", StartGame, false},
                        {"win_sound_salute", WinSalute, false},   {"lose_sound", LoseSound, false},
                        {"character_hit_voice_1", HitVoice, false}, {"character_jump", Jump, false},
                        {"eat_pea", EatPea, false}};
  size_t totalBytes = 0;
  for (const Clip& c : clips) {
    // Resetting per clip also makes each sound independent of the table's order.
    g_Noise = 22222;  // the same sounds on every run
    Buffer b = c.make();
    // Fading precedes normalising so the peak is measured on the final shape. Music is left out
    // because a fade would put a dip at the loop point.
    if (!c.music) Fade(b, 0.003);
    Normalise(b, c.music ? -2.0 : -1.0);
    float peak = 0;
    for (float s : b) peak = std::max(peak, std::fabs(s));
    auto file = dir / (std::string(c.name) + ".wav");
    if (!WriteWav(file, b)) {
      std::fprintf(stderr, "soundgen: cannot write %s\n", file.string().c_str());
      return 1;
    }
    totalBytes += b.size() * 2 + 44;
    // The floor of 1e-9 keeps the logarithm finite; a silent clip prints -180 dBFS.
    std::printf("%-24s %7.3f s  peak %6.2f dBFS\n", c.name, static_cast<double>(b.size()) / kRate, 20.0 * std::log10(std::max(peak, 1e-9f)));
  }
  std::printf("%zu clips, %.2f MB in %s\n", std::size(clips), static_cast<double>(totalBytes) / 1e6, dir.string().c_str());
  return 0;
}
