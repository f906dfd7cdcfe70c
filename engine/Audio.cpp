/*
 * Plays clips as numbered voices and answers questions about them from its own bookkeeping, with
 * SDL_mixer as an optional output. play() records the sound, drops finished voices, then starts a
 * mixer channel if there is one. Whether a voice is playing is worked out from its start time and
 * clip length, not from the mixer, so callers see the same answers with sound off. Later changes
 * to a voice reach the mixer only after owns() confirms its channel.
 */
#include "engine/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "engine/AudioClip.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace ludo::engine {

// What a voice needs to be judged and adjusted later; it holds its clip, so the length stays
// readable while the voice is listed.
struct Audio::VoiceState {
  Voice id;
  std::shared_ptr<AudioClip> clip;
  float volume;
  Looping loop;
  double startedAt;
  int channel = -1;  // mixer channel, -1 when silent
  bool stopped = false;
};

// [SECTION] SDL2_mixer output

class Audio::MixerOutput {
 public:
  static std::unique_ptr<MixerOutput> open(Log& log) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      log.warn(std::string("No audio device (") + SDL_GetError() + "); sound is off");
      return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
      log.warn(std::string("Audio mixer could not open (") + Mix_GetError() + "); sound is off");
      // Balances the SDL_InitSubSystem above, as no MixerOutput exists to do it in its destructor.
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return nullptr;
    }
    Mix_AllocateChannels(32);
    return std::unique_ptr<MixerOutput>(new MixerOutput());
  }
  ~MixerOutput() {
    // Order matters: channels stop first, then the chunks they used are freed, and all of it
    // happens before the mixer closes.
    Mix_HaltChannel(-1);
    for (auto& [clip, entry] : chunks_) Mix_FreeChunk(entry.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  // Returns the channel, or -1 when the mixer refused (no free channel).
  int play(const std::shared_ptr<AudioClip>& clip, float volume, Looping loop) {
    Mix_Chunk* chunk = chunkFor(clip);
    if (!chunk) return -1;
    // The first -1 asks for any free channel; the last argument counts repeats, with -1 for
    // endless and 0 for a single pass.
    const int channel = Mix_PlayChannel(-1, chunk, loop == Looping::Yes ? -1 : 0);
    // The volume can only be set now, because the channel is not known before the sound starts.
    if (channel >= 0) Mix_Volume(channel, toMixer(volume));
    return channel;
  }
  // The mixer reuses a channel once its sound ends, so a voice's stored number may by then carry
  // another clip. Comparing chunks keeps a late stop or volume change away from that clip.
  // Mix_Playing is needed as well, since a finished channel can still report its last chunk.
  bool owns(int channel, const AudioClip* clip) const {
    auto it = chunks_.find(clip);
    return channel >= 0 && it != chunks_.end() && Mix_Playing(channel) && Mix_GetChunk(channel) == it->second.chunk;
  }
  void stop(int channel) { Mix_HaltChannel(channel); }
  void setVolume(int channel, float volume) { Mix_Volume(channel, toMixer(volume)); }
  void setPaused(bool paused) { paused ? Mix_Pause(-1) : Mix_Resume(-1); }

 private:
  struct Entry {
    std::shared_ptr<AudioClip> clip;  // keeps the samples alive while the chunk may play
    Mix_Chunk* chunk;
  };
  // Adding 0.5 rounds to the nearest step: with a maximum of 128, 0.7 gives 89.6 + 0.5, cut to 90.
  static int toMixer(float volume) { return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

  // The mixer converts a WAV image to its own format, so clips go in as one.
  Mix_Chunk* chunkFor(const std::shared_ptr<AudioClip>& clip) {
    // Each clip is converted once and found again by address. The entry's shared_ptr also prevents
    // that address from being reused by a different clip.
    if (auto it = chunks_.find(clip.get()); it != chunks_.end()) return it->second.chunk;
    const auto& samples = clip->samples();
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    // 44 bytes of header, then two bytes per sample.
    std::vector<uint8_t> wav(44 + dataBytes);
    auto put32 = [&](size_t at, uint32_t v) {
      // WAV fields are little-endian; writing byte by byte gives that order on any host.
      for (int i = 0; i < 4; ++i) wav[at + i] = (v >> (8 * i)) & 0xff;
    };
    auto put16 = [&](size_t at, uint16_t v) {
      wav[at] = v & 0xff;
      wav[at + 1] = v >> 8;
    };
    std::memcpy(wav.data(), "RIFF", 4);
    // The RIFF size leaves out the first 8 bytes, hence 36 of the 44 header bytes plus the data.
    put32(4, 36 + dataBytes);
    std::memcpy(wav.data() + 8, "WAVEfmt ", 8);
    put32(16, 16);
    // Format 1 is plain PCM, and the next field declares one channel.
    put16(20, 1);
    put16(22, 1);
    put32(24, static_cast<uint32_t>(clip->sampleRate()));
    // Bytes per second for mono 16-bit sound: a rate of 22050 gives 44100.
    put32(28, static_cast<uint32_t>(clip->sampleRate()) * 2);
    put16(32, 2);
    put16(34, 16);
    std::memcpy(wav.data() + 36, "data", 4);
    put32(40, dataBytes);
    for (size_t i = 0; i < samples.size(); ++i) put16(44 + i * 2, static_cast<uint16_t>(samples[i]));
    // The final 1 makes the mixer close the SDL_RWops. The chunk has its own converted copy, so
    // wav may go out of scope afterwards.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    // A failed conversion is not cached, so the next play of the clip tries again.
    if (chunk) chunks_.emplace(clip.get(), Entry{clip, chunk});
    return chunk;
  }
  std::map<const AudioClip*, Entry> chunks_;
};

// [SECTION] Audio

Audio::Audio(AudioBackend backend, Time& time, Log& log) : backend_(backend), time_(time), log_(log) {
  if (backend_ == AudioBackend::Mixer) {
    mixer_ = MixerOutput::open(log_);
    // Without a working device the object carries on silently; mixer_ stays null and the methods
    // below test for it.
    if (!mixer_) backend_ = AudioBackend::Silent;
  }
}

// Defined here because the nested types are complete only in this file.
Audio::~Audio() = default;

Audio::Voice Audio::play(const std::shared_ptr<AudioClip>& clip, float volume, Looping loop) {
  if (!clip) return 0;
  volume = std::clamp(volume, 0.0f, 1.0f);
  // Recorded before any output is tried, so silent and refused sounds count as well.
  played_.push_back(PlayedSound{clip->name(), volume, masterVolume_, loop, time_.unscaledTime()});
  // A long session keeps the recent record only.
  if (played_.size() > kMaxRecord) played_.erase(played_.begin(), played_.begin() + kMaxRecord / 2);
  // Finished voices are dropped as new ones start, so the list stays short.
  std::erase_if(voices_, [this](const VoiceState& v) { return !isPlaying(v.id); });
  VoiceState voice{nextVoice_++, clip, volume, loop, time_.unscaledTime()};
  // The voice keeps its own volume, and the master is multiplied in only for the mixer: 0.5 under
  // a master of 0.4 plays at 0.2. A refused sound leaves channel at -1, and the voice is still
  // listed.
  if (mixer_) voice.channel = mixer_->play(clip, volume * masterVolume_, loop);
  voices_.push_back(voice);
  return voice.id;
}

void Audio::stop(Voice id) {
  for (auto& v : voices_)
    if (v.id == id && !v.stopped) {
      v.stopped = true;
      if (mixer_ && mixer_->owns(v.channel, v.clip.get())) mixer_->stop(v.channel);
    }
}

void Audio::stopAll() {
  // stop() only marks voices and does not erase them, so the loop over voices_ stays valid.
  for (auto& v : voices_) stop(v.id);
}

void Audio::setVoiceVolume(Voice id, float volume) {
  for (auto& v : voices_)
    if (v.id == id) {
      v.volume = std::clamp(volume, 0.0f, 1.0f);
      if (mixer_ && mixer_->owns(v.channel, v.clip.get())) mixer_->setVolume(v.channel, v.volume * masterVolume_);
    }
}

bool Audio::isPlaying(Voice id) const {
  for (auto& v : voices_)
    if (v.id == id) {
      if (v.stopped) return false;
      // A looping voice has no end time and counts as playing until it is stopped.
      if (v.loop == Looping::Yes) return true;
      // Judged on the device clock, so the silent backend answers like a real one.
      return time_.unscaledTime() < v.startedAt + v.clip->length();
    }
  return false;
}

void Audio::setMasterVolume(float volume) {
  masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
  if (!mixer_) return;
  // Recomputed from each voice's own volume, so lowering the master to 0 and raising it again
  // loses nothing.
  for (auto& v : voices_)
    if (!v.stopped && mixer_->owns(v.channel, v.clip.get())) mixer_->setVolume(v.channel, v.volume * masterVolume_);
}

void Audio::setPaused(bool paused) {
  if (mixer_) mixer_->setPaused(paused);
}

size_t Audio::playCount(const std::string& clipName) const {
  // Counts only what the trimmed record still holds, so older plays drop out in a long session.
  return static_cast<size_t>(
      std::count_if(played_.begin(), played_.end(), [&](const PlayedSound& p) { return p.clip == clipName; }));
}

}  // namespace ludo::engine
