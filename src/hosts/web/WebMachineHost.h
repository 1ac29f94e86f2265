#pragma once
// The emulated PC's side of the web page: when the program finds the keyboard
// empty, save the folder if a file changed, show the picture if it changed,
// then give the browser its turn until the page has input for the machine.

#include <cstdint>
#include <vector>

#include "hosts/common/InputWait.h"
#include "hosts/common/PictureScaler.h"
#include "platform/Machine.h"

namespace paceward {

class WebMachineHost final : public MachineHost {
 public:
  // Saves a changed folder into the browser's storage first, so that a
  // confirmed run is kept before the screen after it shows; presents a
  // changed picture; then sleeps (the page's own event loop runs) without a
  // limit while the program only waits for input, until the clock's next
  // hundredth while it watches the clock; then queues all the page's input
  // for the machine, in its order.
  void keyboardStarved(Machine& machine) override;
  // The browser's local time of day.
  std::int32_t timeOfDayCentiseconds() override;
  // The speaker's tone through Web Audio, unless the page's sound is off.
  void bell() override;
  // The mouse is the person's: the program's moves leave it.
  bool pointerFollowsHand() const override { return true; }

 private:
  // Returns false when the page has no more input queued.
  bool takeInput(Machine& machine);
  void present(const Machine& machine);
  void importFile(Machine& machine);

  PictureScaler scaler_;
  std::vector<std::uint8_t> withArrow_;
  std::vector<std::uint8_t> snapshot_;
  std::vector<std::uint32_t> scaled_;
  std::uint64_t presentedChangeCount_ = ~std::uint64_t{0};
  bool pictureStale_ = true;
  InputWait inputWait_;
};

}  // namespace paceward
