#pragma once
// The emulated PC: video memory, keyboard buffer, mouse driver, clock and the
// current directory. The program reads and writes only this; a host presents it
// and feeds it input through MachineHost.

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>

#include "platform/ControlTransfer.h"
#include "platform/ExitStatus.h"
#include "platform/FileSystem.h"

namespace paceward {

enum class Adapter { Ega, Cga, Mda };
enum class DisplayMode { Text, Color16, Mono2 };

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 200;
inline constexpr int kTextRows = 25;
inline constexpr int kTextColumns = 80;

// What the adapter holds. In every mode the pixel array is what the screen
// shows (text is drawn into it with the 8x8 font), so hosts and snapshots
// need nothing else to draw the picture.
struct VideoMemory {
  DisplayMode mode = DisplayMode::Text;
  std::array<std::uint8_t, std::size_t{kScreenWidth} * kScreenHeight> pixels{};  // values 0-15
  // Character last written into each cell; 0 for a cell no character has been
  // written to since it was cleared or scrolled in.
  std::array<std::uint8_t, std::size_t{kTextRows} * kTextColumns> cells{};
  int foreground = 7;    // colour of text and default drawing colour
  int background = 0;    // colour shown for pixel value 0 (16-colour mode)
  int cursorRow = 1;     // 1-25
  int cursorColumn = 1;  // 1-81; 81 is the state after a character in column 80
  int textAreaTop = 1;   // rows textAreaTop..textAreaBottom scroll
  int textAreaBottom = 24;
  std::uint64_t changeCount = 0;  // bumped on every change a host must show

  std::uint8_t& pixel(int x, int y) {
    return pixels[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)];
  }
  std::uint8_t pixel(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)];
  }
  // row 1-25, column 1-80
  std::uint8_t& cell(int row, int column) {
    return cells[static_cast<std::size_t>(row - 1) * kTextColumns +
                 static_cast<std::size_t>(column - 1)];
  }
  std::uint8_t cell(int row, int column) const {
    return cells[static_cast<std::size_t>(row - 1) * kTextColumns +
                 static_cast<std::size_t>(column - 1)];
  }
};

// One key as the BIOS delivers it: a character, or character 0 and a scan code.
struct KeyPress {
  std::uint8_t character = 0;
  std::uint8_t scanCode = 0;  // meaningful only when character is 0
};

// Keys typed ahead wait here in order.
struct KeyboardBuffer {
  std::deque<KeyPress> keys;
  // waitKey hands out an extended key in two reads; the scan code waits here.
  std::optional<std::uint8_t> pendingScanCode;
  // A held key repeats, and its repeats sound no bell the press has sounded.
  bool lastTakenRepeats = false;
  bool bellForLastPress = false;
};

// The mouse driver's own state. The host sets the physical position and
// buttons; the pointer functions read and change the rest.
struct MouseDriver {
  bool installed = true;
  int x = 0;        // 0-639
  int y = 0;        // 0-199
  int buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
  // Presses of the left button made while no other button was down, counted
  // as the host reports each change, since the program last asked for them:
  // a press and its release between two reads still count.
  int leftPresses = 0;
  int buttonCount = 2;
  int visibility = -1;  // the arrow is drawn only while this is 0
  // The pointer is a hand's on a mouse: when the program moves it, the driver
  // keeps the hand's place, so what the screen shows is where the arrow is.
  bool followsHand = false;
  // A press that repeats a click (the second of a double click) is dropped
  // when a screen began to wait since the click it repeats.
  bool screenBegunSinceClick = true;
};

// One piece of a real-time host's input. Keys, moves and button changes wait
// in one queue in the order they happened, so the program sees them so.
struct InputEvent {
  enum class Kind { Key, Move, Buttons };
  Kind kind = Kind::Key;
  KeyPress key{};
  // Key: a held key's repeat. Buttons: a press within the desktop's
  // double-click time and distance of the press before it.
  bool repeat = false;
  int x = 0;
  int y = 0;
  int buttons = 0;
};

struct Machine;

// What a host does for the machine. Only hosts implement it.
class MachineHost {
 public:
  virtual ~MachineHost() = default;
  // The program read the keyboard and found the buffer empty: the host may add
  // keys or move the mouse (a window waits for events; a script runs lines).
  // It may throw HostStop to end the run.
  virtual void keyboardStarved(Machine& machine) = 0;
  // Time of day, in hundredths of a second since midnight.
  virtual std::int32_t timeOfDayCentiseconds() = 0;
  virtual void bell() {}
  // Whether the mouse is in a person's hand from the start (a window, a page):
  // the program's moves of the pointer then leave it where the hand has it.
  virtual bool pointerFollowsHand() const { return false; }
};

// Thrown by a host to end the program at once (window closed, script used up).
// Everything open is closed as the stack unwinds.
struct HostStop : ControlTransfer {
  HostStop(int status, std::string text) : exitStatus(status), message(std::move(text)) {}
  int exitStatus = 0;
  std::string message;
};

struct Machine {
  Adapter adapter = Adapter::Ega;
  VideoMemory video;
  KeyboardBuffer keyboard;
  MouseDriver mouse;
  FileSystem files;
  MachineHost* host = nullptr;
  std::deque<InputEvent> input;

  // The oldest waiting key, asking the host for input first when none waits;
  // nothing when the host had none. A machine without a host can never be
  // given a key: reading one ends the program rather than waiting for good.
  // Queued input is taken in its order: moves and button changes before a key
  // reach the mouse driver first, and a button change ends the read, so the
  // program reads the pointer before the keys that came after it.
  std::optional<KeyPress> takeKey();

  // Input from the host, in the PC's terms. Pointer input reaches the mouse
  // driver only when one is installed; each returns whether anything changed.
  // A host gives every change of the buttons, in the order they happened.
  void pressKey(KeyPress key);
  bool movePointer(int x, int y);
  bool setButtons(int buttons, bool repeatClick = false);
  // The same, queued by a real-time host to reach the program in order.
  void queueKey(KeyPress key, bool repeat = false);
  void queueMove(int x, int y);
  void queueButtons(int buttons, bool repeatClick = false);
  std::int32_t timeOfDayCentiseconds();
  void bell();
};

}  // namespace paceward
