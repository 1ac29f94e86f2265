// The PC speaker's bell on SDL's audio.

#include "hosts/window/SpeakerBell.h"

#include <dlfcn.h>

#include <algorithm>

namespace paceward {

namespace {

// After the last sample is handed over, the device's own buffers still play.
constexpr long long kDrainMilliseconds = 100;

// ALSA writes its complaints (no sound card, no such device) straight to
// standard error while SDL looks for a device; a bell must stay quiet there.
void ignoreAlsaComplaint(const char*, int, const char*, int, const char*, ...) {}

void silenceAlsa() {
  static const bool silenced = [] {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa == nullptr) return false;
    using SetHandler = int (*)(void (*)(const char*, int, const char*, int, const char*, ...));
    auto* set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set != nullptr) set(ignoreAlsaComplaint);
    // Stays loaded: SDL opens the same library, and the handler must outlive it.
    return true;
  }();
  (void)silenced;
}

}  // namespace

std::vector<std::int16_t> bellTone(int sampleRate) {
  const long long count = static_cast<long long>(sampleRate) * kBellMilliseconds / 1000;
  std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
  for (long long i = 0; i < count; ++i) {
    // Half periods counted in whole samples, so the wave never drifts.
    const bool high = (i * 2 * kBellFrequency / sampleRate) % 2 == 0;
    samples[static_cast<std::size_t>(i)] =
        high ? kBellAmplitude : static_cast<std::int16_t>(-kBellAmplitude);
  }
  return samples;
}

SpeakerBell::~SpeakerBell() { close(); }

void SpeakerBell::ring(long long (*clockMilliseconds)()) {
  if (!soundOn_ || unavailable_) return;
  // Still sounding: within its quarter second, or not yet all played (a
  // device that started late).
  if (device_ != 0 && (clockMilliseconds() < toneEnds_ || SDL_GetQueuedAudioSize(device_) > 0))
    return;
  if (device_ == 0) {
    silenceAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      unavailable_ = true;
      SDL_ClearError();
      return;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kBellSampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the device takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) {
      unavailable_ = true;
      SDL_ClearError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return;
    }
  }
  static const std::vector<std::int16_t> tone = bellTone(kBellSampleRate);
  SDL_QueueAudio(device_, tone.data(), static_cast<Uint32>(tone.size() * sizeof tone[0]));
  SDL_PauseAudioDevice(device_, 0);
  toneEnds_ = clockMilliseconds() + kBellMilliseconds;
}

int SpeakerBell::millisecondsToSettle(long long nowMilliseconds) const {
  if (device_ == 0) return -1;
  return static_cast<int>(std::max(0LL, toneEnds_ + kDrainMilliseconds - nowMilliseconds));
}

void SpeakerBell::settle(long long nowMilliseconds) {
  if (device_ == 0 || nowMilliseconds < toneEnds_ + kDrainMilliseconds) return;
  // A device that started late still has samples to play: look again later.
  if (SDL_GetQueuedAudioSize(device_) > 0) {
    toneEnds_ = nowMilliseconds;
    return;
  }
  close();
}

void SpeakerBell::close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace paceward
