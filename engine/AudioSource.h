// Plays a clip on the device's Audio: play() restarts the source's own clip,
// playOneShot() layers a clip without stopping it; mute, volume and loop as
// fields. Depends on Component, Audio and AudioClip.
#pragma once

#include <memory>

#include "engine/Audio.h"
#include "engine/AudioClip.h"
#include "engine/Component.h"

namespace ludo::engine {

class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  float volume = 1;
  bool loop = false;
  bool playOnAwake = false;

  void play();
  void stop();
  void playOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);
  bool isPlaying() const;
  bool mute() const { return mute_; }
  void setMute(bool mute);

  void awake() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  Audio::Voice voice_ = 0;
  bool mute_ = false;
};

}  // namespace ludo::engine
