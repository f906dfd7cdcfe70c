// The sound output of one Device: plays AudioClips on voices with a volume,
// applies the master volume, and records every sound started (tests and
// --headless read the record). The Mixer backend plays through SDL2_mixer;
// the Silent backend plays nothing. AudioSource components use it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ludo::engine {

class AudioClip;
class Log;
class Time;

enum class AudioBackend { Silent, Mixer };
enum class Looping { No, Yes };

// One sound that was started.
struct PlayedSound {
  std::string clip;
  float volume = 1;        // the source's volume, before the master volume
  float masterVolume = 1;  // master volume at that moment
  Looping loop = Looping::No;
  double at = 0;  // unscaled device time
};

class Audio {
 public:
  // The Mixer backend falls back to Silent, with a log line, when no audio
  // device can be opened.
  Audio(AudioBackend backend, Time& time, Log& log);
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  using Voice = uint64_t;  // 0 is no voice

  Voice play(const std::shared_ptr<AudioClip>& clip, float volume, Looping loop);
  void stop(Voice voice);
  void stopAll();
  void setVoiceVolume(Voice voice, float volume);
  bool isPlaying(Voice voice) const;  // a looping voice plays until stopped

  float masterVolume() const { return masterVolume_; }
  void setMasterVolume(float volume);  // clamped to 0..1; applies to playing voices too
  void setPaused(bool paused);         // the app went to the background

  AudioBackend backend() const { return backend_; }
  static constexpr size_t kMaxRecord = 10000;
  const std::vector<PlayedSound>& played() const { return played_; }  // the most recent, oldest first
  size_t playCount(const std::string& clipName) const;
  void clearRecord() { played_.clear(); }

 private:
  struct VoiceState;
  class MixerOutput;

  AudioBackend backend_;
  Time& time_;
  Log& log_;
  float masterVolume_ = 1;
  Voice nextVoice_ = 1;
  std::vector<VoiceState> voices_;
  std::vector<PlayedSound> played_;
  std::unique_ptr<MixerOutput> mixer_;
};

}  // namespace ludo::engine
