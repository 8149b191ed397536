// The sound synthesiser: oscillators, noise, filters and envelopes in integer arithmetic, and the
// recipes of every sample the game plays, written as 16-bit mono PCM WAV at 22050 Hz.
#include "sounds.h"

#include "fixed_math.h"
#include "layout.h"
#include "wav.h"

#include <filesystem>
#include <vector>

namespace {

// Computes the game's sounds from integer formulas and fixed seeds, so each run gives the same
// samples. write_sounds walks the sound numbers: make builds a recipe from the generators and
// mixes its layers, normalised brings the result to the peak that loudness gives, and the samples
// are cut to 16 bits and written. Signals and envelopes use 65536 as full scale, and amp turns
// them into sample units. Oscillators, noise and filters carry state between samples, so each
// sound makes its own.
constexpr int RATE = 22050;
constexpr int FULL = 32767;

using Samples = std::vector<int32_t>;

int ms(int milliseconds) { return RATE * milliseconds / 1000; }

// A sine oscillator with a phase accumulator; frequency in 1/16 Hz so that sweeps are smooth.
struct Osc {
  // The whole 32-bit range is one turn, so overflow wraps the wave without a jump. All three
  // waveforms advance this one phase, so call just one of them, once per sample.
  uint32_t phase = 0;
  // One sample of a sine at `hz16` sixteenths of a hertz, amplitude +-65536.
  int32_t sine(int32_t hz16) {
    // One hertz is 2^32 / RATE of phase per sample; counting in 1/16 Hz takes 4 bits off the
    // shift, leaving 28.
    phase += static_cast<uint32_t>((int64_t{hz16} << 28) / RATE);
    return fx::sin(static_cast<int32_t>(phase >> 16));
  }
  int32_t saw(int32_t hz16) {
    phase += static_cast<uint32_t>((int64_t{hz16} << 28) / RATE);
    return static_cast<int32_t>(phase >> 15) - 65536;
  }
  int32_t square(int32_t hz16, int duty256 = 128) {
    phase += static_cast<uint32_t>((int64_t{hz16} << 28) / RATE);
    // The top 8 bits are the position in the cycle: duty256 = 60 holds the wave high for 60 of 256
    // parts, about 23 %.
    return (phase >> 24) < static_cast<uint32_t>(duty256) ? 65536 : -65536;
  }
};

// White noise from a seeded hash, +-65536.
struct Noise {
  uint32_t seed, n = 0;
  explicit Noise(uint32_t s) : seed(s) {}
  int32_t next() { return static_cast<int32_t>(fx::hash(static_cast<int32_t>(n++), 0, seed) & 0x1FFFF) - 65536; }
};

// One-pole low-pass; `a` in Q16 (65536 passes everything).
struct LowPass {
  int64_t y = 0;
  int32_t step(int32_t x, int32_t a) {
    y += (int64_t{x} - y) * a / 65536;
    return static_cast<int32_t>(y);
  }
};

// Coefficient of a one-pole low-pass at `hz`.
int32_t pole(int hz) {
  int64_t a = int64_t{hz} * 411775 / RATE; // 2*pi*65536 = 411775
  // The cap is reached near 3510 Hz. From there the filter passes its input unchanged, as in a
  // gunshot with bright = 5000.
  return static_cast<int32_t>(a > 65536 ? 65536 : a);
}

// A state-variable band-pass: resonant around `hz`, damping `q256` (256 = gentle).
struct BandPass {
  int64_t low = 0, band = 0;
  int32_t step(int32_t x, int hz, int q256) {
    int64_t f = 2 * int64_t{fx::sin(static_cast<int32_t>(int64_t{hz} * 65536 / (2 * RATE)))};
    low += f * band / 65536;
    // Uses the low value just updated but the band value of the sample before; swapping these
    // steps would change the filter's tuning and stability.
    int64_t high = x - low - int64_t{q256} * band / 256;
    band += f * high / 65536;
    return static_cast<int32_t>(band);
  }
};

// Linear interpolation of a value over the length of a sound: t from 0 to n.
int32_t glide(int32_t from, int32_t to, int t, int n) {
  return n ? from + static_cast<int32_t>(int64_t{to - from} * t / n) : from;
}

// Exponential-looking decay: 65536 at t = 0 falling to about 1/e^k at t = n.
int32_t decay(int t, int n, int k) {
  if (t >= n)
    return 0;
  int64_t x = int64_t{n - t} * 65536 / n; // 1 .. 0
  int64_t v = x;
  // Raises the remaining fraction to the power k: halfway through, k = 1 gives 32768, k = 2 gives
  // 16384 and k = 3 gives 8192.
  for (int i = 1; i < k; i++)
    v = v * x / 65536;
  return static_cast<int32_t>(v);
}

// Linear rise from 0 to 65536 over n samples, full at once when n is 0. Subtracted from 65536 it
// serves as a fade-out.
int32_t attack(int t, int n) { return t >= n ? 65536 : static_cast<int32_t>(int64_t{t} * 65536 / n); }

// Applies envelope and gain: full signal, full envelope and gain 256 give 32767. Larger gains may
// pass the 16-bit range here, because sums stay in 32 bits until normalised scales them.
int32_t amp(int32_t signal, int32_t env, int32_t gain256) {
  return static_cast<int32_t>(int64_t{signal} * env / 65536 * gain256 / 256 * FULL / 65536);
}

// Mixes b into a, starting `offset` samples in. a grows with silence when b runs past its end, and
// is taken by value, so the caller's samples stay as they were. offset must not be negative, as it
// is cast to size_t.
Samples add_into(Samples a, const Samples &b, int offset, int gain256) {
  if (a.size() < b.size() + static_cast<size_t>(offset))
    a.resize(b.size() + static_cast<size_t>(offset), 0);
  for (size_t i = 0; i < b.size(); i++)
    a[i + static_cast<size_t>(offset)] += b[i] * gain256 / 256;
  return a;
}

// The rumble of an explosion: filtered noise that darkens as it dies, over a falling thump.
Samples explosion(int length_ms, int bright_hz, int thump_hz, uint32_t seed, int gain) {
  int n = ms(length_ms);
  Samples out(static_cast<size_t>(n));
  Noise noise(seed);
  LowPass lp1, lp2;
  Osc thump;
  for (int t = 0; t < n; t++) {
    int cutoff = glide(bright_hz, 120, t, n);
    int32_t s = lp2.step(lp1.step(noise.next(), pole(cutoff)), pole(cutoff + 200));
    int32_t env = decay(t, n, 3);
    // The thump slides to 6/16 of its pitch, for example from 80 to 30 Hz, and its envelope ends
    // after two thirds of the sound.
    int32_t boom = thump.sine(glide(thump_hz * 16, thump_hz * 6, t, n));
    out[static_cast<size_t>(t)] = amp(s, env, gain * 2) + amp(boom, decay(t, n * 2 / 3, 2), gain / 2);
    if (t < ms(8)) // the crack at the start
      out[static_cast<size_t>(t)] += amp(noise.next(), 65536 - attack(t, ms(8)), gain / 2);
  }
  return out;
}

// A shot in three layers: noise low-passed at `bright`, half as much of the noise above 1500 Hz,
// and a body tone that drops an octave and dies in half the length.
Samples gunshot(int length_ms, int body_hz, int bright, uint32_t seed, int gain) {
  int n = ms(length_ms);
  Samples out(static_cast<size_t>(n));
  Noise noise(seed);
  LowPass lp, hp;
  Osc body;
  for (int t = 0; t < n; t++) {
    int32_t raw = noise.next();
    int32_t low = lp.step(raw, pole(bright));
    int32_t crisp = raw - hp.step(raw, pole(1500)); // the high part for the crack
    int32_t env = decay(t, n, 4);
    int32_t s = (low + crisp / 2);
    out[static_cast<size_t>(t)] =
        amp(s, env, gain) + amp(body.sine(glide(body_hz * 16, body_hz * 8, t, n)), decay(t, n / 2, 2), gain / 2);
  }
  return out;
}

// A swept note: wave 0 is a sine, 1 a square at a third of the level, anything else a saw at half.
// The envelope is attack times decay, so the fall already starts during the rise.
Samples tone(int length_ms, int from_hz, int to_hz, int wave, int gain, int attack_ms = 3, int k = 2) {
  int n = ms(length_ms);
  Samples out(static_cast<size_t>(n));
  Osc o;
  for (int t = 0; t < n; t++) {
    int32_t hz16 = glide(from_hz * 16, to_hz * 16, t, n);
    int32_t s = wave == 0 ? o.sine(hz16) : (wave == 1 ? o.square(hz16) / 3 : o.saw(hz16) / 2);
    out[static_cast<size_t>(t)] =
        amp(s, static_cast<int32_t>(int64_t{decay(t, n, k)} * attack(t, ms(attack_ms)) / 65536), gain);
  }
  return out;
}

// Noise through a band-pass whose centre sweeps between the two pitches; a longer rise_ms makes it
// swell in more slowly.
Samples whoosh(int length_ms, int from_hz, int to_hz, int rise_ms, uint32_t seed, int gain) {
  int n = ms(length_ms);
  Samples out(static_cast<size_t>(n));
  Noise noise(seed);
  BandPass bp;
  for (int t = 0; t < n; t++) {
    int hz = glide(from_hz, to_hz, t, n);
    int32_t s = bp.step(noise.next(), hz, 180);
    int32_t env = static_cast<int32_t>(int64_t{attack(t, ms(rise_ms))} * decay(t, n, 2) / 65536);
    out[static_cast<size_t>(t)] = amp(s, env, gain);
  }
  return out;
}

// A short cry: a buzzing voice through two vowel resonances, its pitch falling.
Samples voice(int length_ms, int from_hz, int to_hz, int f1, int f2, int f1_end, int f2_end, uint32_t seed, int gain) {
  int n = ms(length_ms);
  Samples out(static_cast<size_t>(n));
  Osc o, vib;
  BandPass a, b;
  Noise breath(seed);
  for (int t = 0; t < n; t++) {
    int32_t wobble = vib.sine(7 * 16) / 2048; // +-32 sixteenths of a hertz
    // The vibrato comes to 32 * 8 = 256 sixteenths, so 16 Hz either way, seven times a second.
    int32_t hz16 = glide(from_hz * 16, to_hz * 16, t, n) + wobble * 8;
    int32_t src = o.saw(hz16) + breath.next() / 10;
    int32_t s = a.step(src, glide(f1, f1_end, t, n), 90) + b.step(src, glide(f2, f2_end, t, n), 110) / 2;
    int32_t env = static_cast<int32_t>(int64_t{attack(t, ms(25))} * decay(t, n, 2) / 65536);
    out[static_cast<size_t>(t)] = amp(s / 3, env, gain);
  }
  return out;
}

// Mixes parts at their own start times in milliseconds; they may overlap or leave gaps. In RELOAD
// the first two overlap, then nothing sounds from 62 to 130 ms.
Samples concat(const std::vector<std::pair<Samples, int>> &parts) {
  Samples out;
  for (const auto &p : parts)
    out = add_into(out, p.first, ms(p.second), 256);
  return out;
}

// Adds one delayed copy, not a repeating echo, and lengthens the sound by the delay: 1100 ms with
// a delay of 180 gives 1280.
Samples with_echo(Samples s, int delay_ms, int gain256) {
  Samples echo = s;
  return add_into(s, echo, ms(delay_ms), gain256);
}

// Builds the raw sound for a number from layout::snd. Gains matter only between the layers of one
// recipe, as write_sounds rescales the whole afterwards.
Samples make(int which) {
  using namespace layout::snd;
  switch (which) {
  case RELOAD:
    return concat({{gunshot(25, 900, 4000, 11, 150), 0},
                   {tone(60, 2100, 2000, 0, 50), 2},
                   {gunshot(30, 700, 3000, 12, 170), 130},
                   {tone(80, 1800, 1750, 0, 60), 132}});
  case HEAVY_RELOAD:
    return concat({{gunshot(35, 500, 2500, 13, 170), 0},
                   {whoosh(160, 2500, 1200, 20, 14, 120), 60},
                   {gunshot(40, 400, 2200, 15, 200), 240},
                   {tone(120, 1300, 1250, 0, 60), 242}});
  case ROPE:
    return concat({{whoosh(180, 900, 2600, 40, 21, 200), 0}, {tone(250, 330, 300, 2, 110, 2, 3), 150}});
  case CHAT:
    return concat({{tone(70, 880, 880, 0, 120, 4, 1), 0}, {tone(110, 1320, 1320, 0, 120, 4, 2), 70}});
  case HURT1:
    return voice(230, 300, 210, 600, 1000, 450, 850, 31, 330);
  case HURT2:
    return voice(200, 380, 250, 750, 1200, 500, 900, 32, 330);
  case HURT3:
    return voice(260, 260, 190, 500, 900, 400, 750, 33, 330);
  case DEATH1:
    return concat({{voice(650, 420, 110, 700, 1150, 400, 800, 41, 340), 0}, {explosion(250, 1800, 90, 42, 90), 380}});
  case DEATH2:
    return concat({{voice(520, 520, 160, 800, 1300, 300, 700, 43, 340), 0}, {explosion(200, 2200, 80, 44, 90), 300}});
  case DEATH3:
    return concat({{voice(800, 330, 90, 600, 1000, 350, 650, 45, 340), 0}, {explosion(300, 1500, 70, 46, 100), 500}});
  case PISTOL:
    return gunshot(140, 190, 3500, 51, 300);
  case CHAINGUN:
    return gunshot(80, 240, 5000, 52, 260);
  case SHOTGUN:
    return with_echo(gunshot(330, 110, 2000, 53, 380), 110, 70);
  case SNIPER:
    return with_echo(concat({{gunshot(60, 300, 6000, 54, 380), 0}, {tone(400, 1100, 900, 0, 40, 1, 3), 5}}), 160, 90);
  case ROCKET:
    return concat({{gunshot(60, 150, 1500, 55, 200), 0}, {whoosh(550, 500, 2200, 60, 56, 300), 10}});
  case THROW:
    return concat({{whoosh(200, 700, 2000, 30, 57, 240), 0}, {gunshot(20, 600, 2500, 58, 90), 0}});
  case LASER:
    return tone(150, 1900, 450, 1, 260, 1, 2);
  case FLAMER: {
    Samples s = whoosh(260, 400, 900, 20, 61, 300);
    Noise crackle(62);
    // Adds a 3 ms burst of crackle every 17 ms. It goes in after the envelope, so it does not
    // fade, and the test on i + j stops a burst at the last sample.
    for (size_t i = 0; i < s.size(); i += static_cast<size_t>(ms(17)))
      for (size_t j = 0; j < static_cast<size_t>(ms(3)) && i + j < s.size(); j++)
        s[i + j] += crackle.next() / 8;
    return s;
  }
  case PLASMA: {
    Samples s = tone(220, 650, 1250, 0, 200, 2, 2);
    return add_into(s, tone(220, 1300, 2500, 1, 90, 2, 3), 0, 256);
  }
  case BOING: {
    int n = ms(380);
    Samples s(static_cast<size_t>(n));
    Osc o, wob;
    for (int t = 0; t < n; t++) {
      // Climbs from 220 towards 400 Hz, with a 9 Hz wobble of up to 1024 sixteenths, or 64 Hz,
      // that shrinks to nothing.
      int32_t hz16 = (220 + t * 180 / n) * 16 + wob.sine(9 * 16) / 64 * (n - t) / n;
      s[static_cast<size_t>(t)] = amp(o.sine(hz16), decay(t, n, 2), 330);
    }
    return s;
  }
  case MINE:
    return concat({{tone(60, 1250, 1250, 1, 200, 2, 1), 0}, {tone(60, 1250, 1250, 1, 200, 2, 1), 110}});
  case DRILL: {
    int n = ms(420);
    Samples s(static_cast<size_t>(n));
    Osc o, am;
    Noise grit(71);
    LowPass lp;
    for (int t = 0; t < n; t++) {
      int32_t grind = o.saw(glide(95 * 16, 120 * 16, t, n)) + lp.step(grit.next(), pole(2500)) / 2;
      // Swings 21845 either side of 45000, so the level throbs between about 35 % and 102 % of the
      // envelope, 31 times a second.
      int32_t mod = 45000 + am.sine(31 * 16) / 3;
      int32_t env = static_cast<int32_t>(int64_t{attack(t, ms(30))} * decay(t, n, 1) / 65536);
      s[static_cast<size_t>(t)] = amp(static_cast<int32_t>(int64_t{grind} * mod / 65536), env, 230);
    }
    return s;
  }
  case EXPL_SMALL1:
    return explosion(450, 3500, 110, 81, 260);
  case EXPL_SMALL2:
    return explosion(420, 4200, 130, 82, 250);
  case EXPL_MEDIUM1:
    return explosion(750, 2800, 80, 83, 300);
  case EXPL_MEDIUM2:
    return explosion(700, 3200, 90, 84, 300);
  case EXPL_LARGE:
    return with_echo(explosion(1100, 2400, 60, 85, 330), 180, 70);
  case EXPL_HUGE: {
    Samples s = explosion(1900, 2000, 45, 86, 330);
    s = add_into(s, explosion(1400, 900, 35, 87, 200), ms(250), 256);
    return with_echo(s, 300, 80);
  }
  case RESPAWN: {
    const int notes[5] = {523, 659, 784, 1047, 1319};
    Samples s;
    // Notes start 55 ms apart but last 260, so they pile into a chord; the whole takes 4 * 55 +
    // 260 = 480 ms.
    for (int i = 0; i < 5; i++)
      s = add_into(s, tone(260, notes[i], notes[i], 0, 110, 3, 2), ms(55 * i), 256);
    return s;
  }
  case MORTAR:
    return concat({{tone(320, 90, 38, 0, 330, 2, 2), 0}, {gunshot(70, 120, 900, 91, 200), 0}});
  case ZAP: {
    int n = ms(220);
    Samples s(static_cast<size_t>(n));
    Osc o;
    Noise jitter(92);
    for (int t = 0; t < n; t++) {
      // A new random offset of up to 64 Hz each sample roughens the 130 Hz buzz; the sum stays
      // positive, so the phase keeps moving forward.
      int32_t hz16 = 130 * 16 + jitter.next() / 64;
      s[static_cast<size_t>(t)] = amp(o.square(hz16, 60) / 2 + jitter.next() / 4, decay(t, n, 2), 220);
    }
    return s;
  }
  case WHISTLE:
    return tone(650, 1500, 520, 0, 150, 60, 1);
  case POP:
    return concat({{tone(90, 420, 180, 0, 260, 1, 2), 0}, {gunshot(25, 300, 2000, 93, 100), 0}});
  case RICOCHET: {
    int n = ms(320);
    Samples s(static_cast<size_t>(n));
    Osc o, vib;
    for (int t = 0; t < n; t++) {
      int32_t hz16 = glide(2600 * 16, 1300 * 16, t, n) + vib.sine(30 * 16) / 16;
      s[static_cast<size_t>(t)] = amp(o.sine(hz16), decay(t, n, 2), 150);
    }
    return add_into(s, gunshot(20, 800, 5000, 94, 150), 0, 256);
  }
  default:
    // A number without a recipe gives 50 ms of silence, not an empty sound.
    return Samples(static_cast<size_t>(ms(50)), 0);
  }
}

// Peak level of each sound: interface sounds quiet, blasts loud.
int loudness(int which) {
  using namespace layout::snd;
  switch (which) {
  case CHAT:
  case MINE:
    return 15000;
  case ROPE:
  case RELOAD:
  case HEAVY_RELOAD:
  case RESPAWN:
    return 20000;
  case EXPL_SMALL1:
  case EXPL_SMALL2:
  case EXPL_MEDIUM1:
  case EXPL_MEDIUM2:
  case EXPL_LARGE:
  case EXPL_HUGE:
    return 30000;
  default:
    return 25000;
  }
}

// Scales a sound so that its loudest sample is `peak`.
Samples normalised(Samples s, int peak) {
  // Starts at 1 so that a silent sound does not divide by zero.
  int32_t top = 1;
  for (int32_t v : s)
    top = v > top ? v : (-v > top ? -v : top);
  for (int32_t &v : s)
    v = static_cast<int32_t>(int64_t{v} * peak / top);
  return s;
}

} // namespace

const char *sound_file_name(int number) {
  // The sound number is the index, so the order must match layout::snd. A list shorter than COUNT
  // would still compile and leave null pointers at its end.
  static const char *const NAMES[layout::snd::COUNT] = {
      "reload.wav",       "rope.wav",       "chat.wav",      "hurt1.wav",       "hurt2.wav",       "hurt3.wav",
      "death1.wav",       "death2.wav",     "death3.wav",    "pistol.wav",      "chaingun.wav",    "shotgun.wav",
      "sniper.wav",       "rocket.wav",     "throw.wav",     "laser.wav",       "flamer.wav",      "plasma.wav",
      "boing.wav",        "mine.wav",       "drill.wav",     "expl_small1.wav", "expl_small2.wav", "expl_medium1.wav",
      "expl_medium2.wav", "expl_large.wav", "expl_huge.wav", "respawn.wav",     "mortar.wav",      "zap.wav",
      "whistle.wav",      "pop.wav",        "ricochet.wav",  "heavy_reload.wav"};
  return (number >= 0 && number < layout::snd::COUNT) ? NAMES[number] : "";
}

int write_sounds(const std::string &dir) {
  std::filesystem::path at = std::filesystem::path(dir) / "sound";
  std::error_code ec;
  std::filesystem::create_directories(at, ec);
  int failed = 0;
  for (int i = 0; i < layout::snd::COUNT; i++) {
    Samples s = normalised(make(i), loudness(i));
    std::vector<int16_t> pcm(s.size());
    // Peaks from loudness are at most 30000, so the limit does not act on them; it keeps the cast
    // to 16 bits from wrapping if a peak is raised above FULL.
    for (size_t j = 0; j < s.size(); j++)
      pcm[j] = static_cast<int16_t>(s[j] > FULL ? FULL : (s[j] < -FULL ? -FULL : s[j]));
    failed |= wav::write((at / sound_file_name(i)).string(), pcm, RATE);
  }
  return failed ? 1 : 0;
}
