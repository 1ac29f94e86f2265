#pragma once
// The PC speaker's bell on SDL's audio: a square wave of 800 Hz for a quarter
// of a second. The audio device is opened for the tone and closed once it has
// played out, so a window that waits for a key keeps no audio thread running.
// A machine without an audio device stays silent and says nothing.

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace paceward {

inline constexpr int kBellFrequency = 800;  // Hz
inline constexpr int kBellMilliseconds = 250;
inline constexpr int kBellSampleRate = 48000;         // 60 samples a period
inline constexpr std::int16_t kBellAmplitude = 6000;  // of 32767: loud enough, not harsh

// The tone's samples (mono, signed 16-bit): high for the first half of each
// period, low for the second.
std::vector<std::int16_t> bellTone(int sampleRate);

class SpeakerBell {
 public:
  explicit SpeakerBell(bool soundOn) : soundOn_(soundOn) {}
  ~SpeakerBell();
  SpeakerBell(const SpeakerBell&) = delete;
  SpeakerBell& operator=(const SpeakerBell&) = delete;

  // Starts the tone, unless one still sounds: bells in quick succession make
  // one tone, not a long buzz. The clock is read once the device is open,
  // which may take a while on a busy machine: the tone sounds from then on.
  void ring(long long (*clockMilliseconds)());
  // Milliseconds until the device can be closed; -1 when none is open.
  int millisecondsToSettle(long long nowMilliseconds) const;
  // Closes the device once its tone has played out.
  void settle(long long nowMilliseconds);

 private:
  void close();

  bool soundOn_;
  bool unavailable_ = false;  // no audio here: every bell stays silent
  SDL_AudioDeviceID device_ = 0;
  long long toneEnds_ = 0;
};

}  // namespace paceward
