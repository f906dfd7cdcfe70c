// A sound made in code: 16-bit mono samples at a sample rate, with a name
// that the silent audio backend records. AudioSource plays it through the
// device's Audio. Standard library only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ludo::engine {

class AudioClip {
 public:
  static std::shared_ptr<AudioClip> fromSamples(std::string name, int sampleRate, std::vector<int16_t> mono);

  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  const std::vector<int16_t>& samples() const { return samples_; }
  double length() const;  // seconds

  AudioClip(std::string name, int sampleRate, std::vector<int16_t> mono);

 private:
  std::string name_;
  int sampleRate_;
  std::vector<int16_t> samples_;
};

}  // namespace ludo::engine
