// The line editor on any keys, ordinary and extended: the cursor never
// leaves the screen, the line never grows past its limit, and Enter always
// ends it.

#include <string>

#include "FuzzTarget.h"
#include "platform/Machine.h"
#include "screen/LineInput.h"

using paceward::fuzz::require;

namespace {

// Hands out the input as keys (a 0 byte and the byte after it make an
// extended key), then Enter; a program that reads on after that is stopped.
class KeyFeeder : public paceward::MachineHost {
 public:
  KeyFeeder(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  void keyboardStarved(paceward::Machine& machine) override {
    if (position_ < size_) {
      // A few keys at a time, as typed ahead.
      for (int i = 0; i < 4 && position_ < size_; ++i) {
        const std::uint8_t byte = data_[position_++];
        if (byte == 0 && position_ < size_) {
          machine.keyboard.keys.push_back({0, data_[position_++]});
        } else if (byte != 13) {
          machine.keyboard.keys.push_back({byte, 0});
        }
      }
      return;
    }
    if (!enterGiven_) {
      enterGiven_ = true;
      machine.keyboard.keys.push_back({13, 0});
      return;
    }
    throw paceward::HostStop{2, "read past Enter"};
  }
  std::int32_t timeOfDayCentiseconds() override { return 0; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
  bool enterGiven_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  paceward::Machine machine;
  KeyFeeder feeder(data, size);
  machine.host = &feeder;
  machine.video.cursorRow = 1 + static_cast<int>(size % 25);
  try {
    const std::string line = paceward::lineEditor(machine);
    require(line.size() <= 255, "a line past 255 characters");
    require(line.find('\r') == std::string::npos, "Enter inside the line");
  } catch (const paceward::HostStop&) {
    require(false, "the editor read on past Enter");
  }
  const paceward::VideoMemory& video = machine.video;
  require(video.cursorRow >= 1 && video.cursorRow <= 25 && video.cursorColumn >= 1 &&
              video.cursorColumn <= 81,
          "the cursor left the screen");
  return 0;
}
