/*
 * Holds mono samples with a rate kept at 1 or more, so dividing by it for the length never divides
 * by zero.
 */
#include "engine/AudioClip.h"

#include <algorithm>

namespace ludo::engine {

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<int16_t> mono)
    : name_(std::move(name)), sampleRate_(std::max(sampleRate, 1)), samples_(std::move(mono)) {}

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::string name, int sampleRate, std::vector<int16_t> mono) {
  return std::make_shared<AudioClip>(std::move(name), sampleRate, std::move(mono));
}

// 44100 samples at 22050 give 2.0 seconds; no samples give 0.
double AudioClip::length() const { return static_cast<double>(samples_.size()) / sampleRate_; }

}  // namespace ludo::engine
