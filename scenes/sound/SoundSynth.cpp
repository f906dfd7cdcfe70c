// Each sound is a sum of short notes: a sine or square voice with an
// attack/decay envelope, sometimes a pitch glide, plus seeded noise for
// percussive parts. Levels stay well below full scale so sounds that overlap
// (a step and the star chime) do not clip.
#include "scenes/sound/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ludo::scenes {

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

enum class Voice { Sine, Square, Triangle, Noise };

struct Note {
  float start;    // seconds
  float length;   // seconds
  float freq;     // Hz at the start
  float freqEnd;  // Hz at the end (glide); equal to freq for none
  float gain;     // 0..1
  Voice voice = Voice::Sine;
  float attack = 0.005f;
};

// A tiny linear-congruential generator keeps the noise the same on every run.
struct Noise {
  uint32_t state = 0x2545F491u;
  float next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f;
  }
};

std::vector<int16_t> render(const std::vector<Note>& notes) {
  float total = 0;
  for (const Note& n : notes) total = std::max(total, n.start + n.length);
  std::vector<float> mixBuffer(static_cast<size_t>(total * SoundSynth::kSampleRate) + 1, 0.0f);
  Noise noise;
  for (const Note& n : notes) {
    const size_t first = static_cast<size_t>(n.start * SoundSynth::kSampleRate);
    const size_t count = static_cast<size_t>(n.length * SoundSynth::kSampleRate);
    float phase = 0;
    for (size_t i = 0; i < count && first + i < mixBuffer.size(); ++i) {
      const float t = static_cast<float>(i) / SoundSynth::kSampleRate;
      const float progress = t / n.length;
      const float freq = n.freq + (n.freqEnd - n.freq) * progress;
      phase += kTwoPi * freq / SoundSynth::kSampleRate;
      float v = 0;
      switch (n.voice) {
        case Voice::Sine: v = std::sin(phase); break;
        case Voice::Square: v = std::sin(phase) >= 0 ? 0.6f : -0.6f; break;
        case Voice::Triangle: v = 2.0f / std::numbers::pi_v<float> * std::asin(std::sin(phase)); break;
        case Voice::Noise: v = noise.next(); break;
      }
      // Attack, then an exponential decay to silence at the note's end.
      const float env = std::min(1.0f, t / n.attack) * std::exp(-4.5f * progress) * (1.0f - progress);
      mixBuffer[first + i] += v * env * n.gain;
    }
  }
  std::vector<int16_t> out(mixBuffer.size());
  std::transform(mixBuffer.begin(), mixBuffer.end(), out.begin(),
                 [](float v) { return static_cast<int16_t>(std::clamp(v, -1.0f, 1.0f) * 30000.0f); });
  return out;
}

float semitone(float base, int steps) { return base * std::pow(2.0f, steps / 12.0f); }

}  // namespace

std::vector<int16_t> SoundSynth::make(SoundKind kind, int variant) {
  switch (kind) {
    case SoundKind::Step: {
      const float f = semitone(880, (variant % 3) * 2);
      return render(
          {{0, 0.06f, f, f * 0.8f, 0.35f, Voice::Triangle, 0.002f}, {0, 0.02f, 0, 0, 0.12f, Voice::Noise, 0.001f}});
    }
    case SoundKind::Capture:
      return render({{0, 0.35f, 520, 110, 0.45f, Voice::Square, 0.003f},
                     {0, 0.12f, 0, 0, 0.3f, Voice::Noise, 0.001f},
                     {0.08f, 0.3f, 300, 80, 0.3f, Voice::Sine}});
    case SoundKind::Home:
      return render({{0.00f, 0.25f, semitone(523, 0), semitone(523, 0), 0.3f},
                     {0.09f, 0.25f, semitone(523, 4), semitone(523, 4), 0.3f},
                     {0.18f, 0.25f, semitone(523, 7), semitone(523, 7), 0.3f},
                     {0.27f, 0.5f, semitone(523, 12), semitone(523, 12), 0.35f},
                     {0.27f, 0.5f, semitone(523, 19), semitone(523, 19), 0.12f}});
    case SoundKind::Star:
      return render({{0, 0.3f, 1568, 1568, 0.22f}, {0.05f, 0.35f, 2093, 2093, 0.18f}, {0.1f, 0.4f, 2637, 2637, 0.12f}});
    case SoundKind::Roll: {
      // Irregular clicks of the die on the board, slowing down.
      std::vector<Note> notes;
      float t = 0;
      for (int i = 0; i < 11; ++i) {
        notes.push_back({t, 0.025f, 0, 0, 0.35f - i * 0.02f, Voice::Noise, 0.001f});
        notes.push_back({t, 0.03f, 1200.0f - i * 50, 700, 0.12f, Voice::Triangle, 0.001f});
        t += 0.028f + i * 0.006f + (i % 3) * 0.01f;
      }
      return render(notes);
    }
    case SoundKind::OpponentTurn: return render({{0, 0.12f, 660, 660, 0.25f}, {0.1f, 0.18f, 880, 880, 0.25f}});
    case SoundKind::TimeWarning: {
      // A clock ticking for about four seconds; the clock stops it when
      // the turn is played or handed on.
      std::vector<Note> notes;
      for (int i = 0; i < 8; ++i) {
        notes.push_back({i * 0.5f, 0.08f, 1320, 1320, 0.28f, Voice::Square, 0.002f});
        notes.push_back({i * 0.5f + 0.25f, 0.06f, 990, 990, 0.18f, Voice::Square, 0.002f});
      }
      return render(notes);
    }
    case SoundKind::Win: {
      const float c = 523;
      return render({{0.00f, 0.18f, c, c, 0.3f, Voice::Square},
                     {0.15f, 0.18f, semitone(c, 4), semitone(c, 4), 0.3f, Voice::Square},
                     {0.30f, 0.18f, semitone(c, 7), semitone(c, 7), 0.3f, Voice::Square},
                     {0.45f, 0.9f, semitone(c, 12), semitone(c, 12), 0.3f, Voice::Square},
                     {0.45f, 0.9f, semitone(c, 16), semitone(c, 16), 0.2f},
                     {0.45f, 0.9f, semitone(c, 19), semitone(c, 19), 0.2f}});
    }
    case SoundKind::PlayerLeft:
      return render({{0, 0.2f, 587, 587, 0.3f, Voice::Triangle}, {0.18f, 0.35f, 392, 330, 0.3f, Voice::Triangle}});
    case SoundKind::Click: return render({{0, 0.04f, 1800, 1200, 0.25f, Voice::Triangle, 0.001f}});
  }
  return {};
}

}  // namespace ludo::scenes
