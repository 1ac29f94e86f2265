#pragma once
// The emulated PC's side of the window: when the program finds the keyboard
// empty, show the picture if it changed, then sleep until the window has
// something (a key, the mouse, a close) and hand it to the machine.

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "hosts/common/InputWait.h"
#include "hosts/common/PictureScaler.h"
#include "hosts/window/SpeakerBell.h"
#include "platform/Machine.h"

namespace paceward {

class WindowMachineHost final : public MachineHost {
 public:
  // Without sound the bell stays silent.
  explicit WindowMachineHost(SDL_Window* window, bool soundOn = true);

  // Presents a changed picture, then waits for events: without a limit while
  // the program only waits for input, until the clock's next hundredth while
  // it watches the clock, not at all right after a button change. Closing the window throws
  // HostStop with status 0.
  void keyboardStarved(Machine& machine) override;
  // The local time of day.
  std::int32_t timeOfDayCentiseconds() override;
  // The speaker's tone; the wait for input closes the audio device after it.
  void bell() override;
  // The desktop's pointer is the person's: the program's moves leave it.
  bool pointerFollowsHand() const override { return true; }
  // Desktop full screen, on or off; without a window manager to ask, the
  // window itself is laid over the whole display and put back afterwards.
  void setFullscreen(bool on);

 private:
  void handle(const SDL_Event& event, Machine& machine);
  void movePointer(Machine& machine, int windowX, int windowY);
  bool fullscreen() const;
  const std::uint8_t* pictureIndices(const Machine& machine);
  void present(const Machine& machine);
  void takeScreenshot(const Machine& machine);

  SDL_Window* window_;
  PictureScaler scaler_;
  std::vector<std::uint8_t> withArrow_;
  std::uint64_t presentedChangeCount_ = ~std::uint64_t{0};
  bool pictureStale_ = true;
  InputWait inputWait_;
  SpeakerBell bell_;
  bool benchmarking_ = false;
  int buttons_ = 0;                // the buttons as last queued for the machine
  bool keyRepeats_ = false;        // the latest key down was a held key's repeat
  bool laidOver_ = false;          // full screen by the window's own size and place
  SDL_Rect windowed_{0, 0, 0, 0};  // where the window stood before that
};

}  // namespace paceward
