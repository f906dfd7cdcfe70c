// Behaviour of the small widgets: Button, Toggle, Image and AudioSource.
#include <algorithm>

#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/Toggle.h"

namespace ludo::engine {

// [SECTION] Button

void Button::onPointerClick() { onClick.invoke(); }

// [SECTION] Toggle

void Toggle::awake() { showGraphic(); }

// A null graphic is allowed: the toggle then keeps its state without showing it. Otherwise the new
// graphic takes on the current state at once.
void Toggle::setGraphic(Object* checkmark) {
  graphic_ = checkmark;
  showGraphic();
}

void Toggle::showGraphic() {
  if (graphic_) graphic_->setActive(isOn_);
}

void Toggle::setIsOnWithoutNotify(bool on) {
  isOn_ = on;
  showGraphic();
}

// Setting the value it already has notifies nobody. Switching on clears toggles of the same
// non-zero group found on children of the same parent; those calls pass false, so they skip the
// group loop and the recursion ends there. With A on and B clicked, A's listeners hear false
// before B's hear true.
void Toggle::setIsOn(bool on) {
  if (isOn_ == on) return;
  isOn_ = on;
  showGraphic();
  if (on && group_ != 0 && gameObject().parent())
    for (auto& sibling : gameObject().parent()->children())
      for (auto* other : sibling->getComponents<Toggle>())
        if (other != this && other->group_ == group_) other->setIsOn(false);
  onValueChanged.invoke(on);
}

void Toggle::onPointerClick() {
  // In a group the chosen one stays chosen; a second click does not clear it.
  if (group_ != 0 && isOn_) return;
  setIsOn(!isOn_);
}

// [SECTION] Image

void Image::setFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.0f, 1.0f); }

// [SECTION] AudioSource

void AudioSource::awake() {
  if (playOnAwake && clip) play();
}

void AudioSource::play() {
  auto& audio = device().audio();
  // The old voice must be stopped before voice_ is overwritten, because its number is kept nowhere
  // else.
  audio.stop(voice_);
  // A muted source still starts a voice, at volume 0, so unmuting brings the sound in partway.
  voice_ = audio.play(clip, mute_ ? 0.0f : volume, loop ? Looping::Yes : Looping::No);
}

void AudioSource::stop() {
  device().audio().stop(voice_);
  voice_ = 0;
}

// The voice is not stored, so stop(), isPlaying() and later mute changes do not reach it. Volumes
// multiply: 0.5 with a scale of 0.5 plays at 0.25.
void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  device().audio().play(oneShot, mute_ ? 0.0f : volume * volumeScale, Looping::No);
}

bool AudioSource::isPlaying() const { return voice_ != 0 && device().audio().isPlaying(voice_); }

void AudioSource::setMute(bool mute) {
  mute_ = mute;
  if (voice_) device().audio().setVoiceVolume(voice_, mute_ ? 0.0f : volume);
}

void AudioSource::onDisable() { stop(); }
void AudioSource::onDestroy() { stop(); }

}  // namespace ludo::engine
