// The synthesised sounds: audible, short, unclipped and the same on every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "scenes/sound/SoundSynth.h"

namespace ludo::scenes {
namespace {

// Generates every listed sound as 16-bit samples and checks length, loudness and repeatability
// without playing anything. Each case pairs a kind with its longest allowed duration, which is
// turned into a sample count through the synthesiser's rate. A second test compares the step
// variants with each other.
struct SoundCase {
  SoundKind kind;
  float maxSeconds;
};

TEST(SoundSynth, EverySoundIsAudibleShortAndBelowFullScale) {
  const SoundCase cases[] = {{SoundKind::Step, 0.2f},        {SoundKind::Capture, 0.6f},
                             {SoundKind::Home, 1.0f},        {SoundKind::Star, 0.7f},
                             {SoundKind::Roll, 1.2f},        {SoundKind::OpponentTurn, 0.5f},
                             {SoundKind::TimeWarning, 4.5f}, {SoundKind::Win, 1.6f},
                             {SoundKind::PlayerLeft, 0.7f},  {SoundKind::Click, 0.1f}};
  for (const SoundCase& c : cases) {
    const auto samples = SoundSynth::make(c.kind);
    SCOPED_TRACE(static_cast<int>(c.kind));
    ASSERT_FALSE(samples.empty());
    EXPECT_LE(samples.size(), static_cast<size_t>(c.maxSeconds * SoundSynth::kSampleRate));
    int peak = 0;
    // Widening to int first lets the lowest 16-bit value, -32768, have a positive counterpart.
    for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 3000) << "too quiet to hear";
    EXPECT_LT(peak, 32000) << "clips";
    // Sounds end in silence, so nothing clicks when a clip stops.
    EXPECT_LT(std::abs(static_cast<int>(samples.back())), 200);
    // A second synthesis must match sample for sample, so any noise in a sound has to come from a
    // repeatable source.
    EXPECT_EQ(samples, SoundSynth::make(c.kind));
  }
}

TEST(SoundSynth, StepVariantsHaveDifferentPitches) {
  EXPECT_NE(SoundSynth::make(SoundKind::Step, 0), SoundSynth::make(SoundKind::Step, 1));
  EXPECT_NE(SoundSynth::make(SoundKind::Step, 1), SoundSynth::make(SoundKind::Step, 2));
}

}  // namespace
}  // namespace ludo::scenes
