// The window's keyboard and mouse, as the program receives them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/window/InputMapping.h"
#include "../CaseNames.h"

namespace paceward {
namespace {

// Checks the pure functions between SDL's input and the program's: keys and text to key presses,
// window points to the 640x200 grid, buttons to bits, and the sizes of picture and window. No
// window is opened; SDL supplies only constants. Keys and text are two separate paths, and a
// character must come through just one of them, so many key cases expect no press at all while the
// text tests expect the character. Mouse points pass through letterboxFor first and then
// gridPointFor, which the point cases test as a pair.
struct KeyCase {
  const char* name;
  SDL_Scancode scancode;
  SDL_Keycode keycode;
  Uint16 modifiers;
  int character;  // -1: the key gives nothing (its text comes from text input)
  int scanCode;
};

class KeyMapping : public ::testing::TestWithParam<KeyCase> {};

// Runs once for each row of the table below.
TEST_P(KeyMapping, GivesThePcCharacterOrScanCode) {
  const KeyCase& c = GetParam();
  const auto press = keyPressForKey(c.scancode, c.keycode, c.modifiers);
  // Rows with -1 end here, so the scan code they list is never compared.
  if (c.character < 0) {
    EXPECT_FALSE(press.has_value());
    return;
  }
  ASSERT_TRUE(press.has_value());
  EXPECT_EQ(press->character, c.character);
  // The scan code is compared only for extended keys, those with character 0. In rows with a real
  // character, such as Enter's 13, the 0 after it is just a filler.
  if (c.character == 0) {
    EXPECT_EQ(press->scanCode, c.scanCode);
  }
}

constexpr Uint16 kNone = KMOD_NONE;
constexpr Uint16 kNum = KMOD_NUM;

// The last two numbers of a row are the character and the scan code: Shift+Tab is 0 and 15, plain
// Tab is 9 with no scan code checked. The function at the end names each test after its row, so
// row names must be unique and made of letters, digits or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyMapping,
    ::testing::Values(
        KeyCase{"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, kNone, 13, 0},
        KeyCase{"KeypadEnter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, kNum, 13, 0},
        KeyCase{"Esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, kNone, 27, 0},
        KeyCase{"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, kNone, 8, 0},
        KeyCase{"Tab", SDL_SCANCODE_TAB, SDLK_TAB, kNone, 9, 0},
        KeyCase{"ShiftTab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, 0, 15},
        KeyCase{"Up", SDL_SCANCODE_UP, SDLK_UP, kNone, 0, 72},
        KeyCase{"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, kNone, 0, 80},
        KeyCase{"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, kNone, 0, 75},
        KeyCase{"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, kNone, 0, 77},
        KeyCase{"Home", SDL_SCANCODE_HOME, SDLK_HOME, kNone, 0, 71},
        KeyCase{"End", SDL_SCANCODE_END, SDLK_END, kNone, 0, 79},
        KeyCase{"PgUp", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, kNone, 0, 73},
        KeyCase{"PgDn", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, kNone, 0, 81},
        KeyCase{"Ins", SDL_SCANCODE_INSERT, SDLK_INSERT, kNone, 0, 82},
        KeyCase{"Del", SDL_SCANCODE_DELETE, SDLK_DELETE, kNone, 0, 83},
        KeyCase{"CtrlLeft", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LCTRL, 0, 115},
        KeyCase{"CtrlRight", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_RCTRL, 0, 116},
        KeyCase{"CtrlEnd", SDL_SCANCODE_END, SDLK_END, KMOD_LCTRL, 0, 117},
        KeyCase{"CtrlUpIsUp", SDL_SCANCODE_UP, SDLK_UP, KMOD_LCTRL, 0, 72},
        KeyCase{"ShiftRightIsRight", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_LSHIFT, 0, 77},
        KeyCase{"F1", SDL_SCANCODE_F1, SDLK_F1, kNone, 0, 59},
        KeyCase{"F5", SDL_SCANCODE_F5, SDLK_F5, kNone, 0, 63},
        KeyCase{"F10", SDL_SCANCODE_F10, SDLK_F10, kNone, 0, 68},
        KeyCase{"ShiftF1", SDL_SCANCODE_F1, SDLK_F1, KMOD_LSHIFT, 0, 84},
        // Without Num Lock the keypad moves the cursor, with it the digits
        // come as text.
        KeyCase{"Keypad8NoNumLock", SDL_SCANCODE_KP_8, SDLK_KP_8, kNone, 0, 72},
        KeyCase{"Keypad3NoNumLock", SDL_SCANCODE_KP_3, SDLK_KP_3, kNone, 0, 81},
        KeyCase{"KeypadPeriodNoNumLock", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, kNone, 0, 83},
        KeyCase{"CtrlKeypad4NoNumLock", SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_LCTRL, 0, 115},
        KeyCase{"Keypad8NumLock", SDL_SCANCODE_KP_8, SDLK_KP_8, kNum, -1, 0},
        KeyCase{"Keypad5NoNumLock", SDL_SCANCODE_KP_5, SDLK_KP_5, kNone, -1, 0},
        // Printable keys type through text input, whatever the modifiers.
        KeyCase{"LetterA", SDL_SCANCODE_A, SDLK_a, kNone, -1, 0},
        KeyCase{"ShiftedDigit", SDL_SCANCODE_1, SDLK_1, KMOD_LSHIFT, -1, 0},
        KeyCase{"Space", SDL_SCANCODE_SPACE, SDLK_SPACE, kNone, -1, 0},
        // Ctrl with a letter: the layout's letter (an AZERTY key A at the
        // QWERTY Q position) gives its control code.
        KeyCase{"CtrlC", SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL, 3, 0},
        KeyCase{"CtrlOnAzertyA", SDL_SCANCODE_Q, SDLK_a, KMOD_LCTRL, 1, 0},
        KeyCase{"AltGrLetterIsText", SDL_SCANCODE_Q, SDLK_q, KMOD_LCTRL | KMOD_RALT, -1, 0},
        KeyCase{"ShiftAlone", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, -1, 0}),
    [](const ::testing::TestParamInfo<KeyCase>& param) { return std::string(param.param.name); });

TEST(WindowCommands, AltEnterAndCtrlF5WorkTheWindow) {
  EXPECT_EQ(windowCommandForKey(SDL_SCANCODE_RETURN, KMOD_LALT), WindowCommand::ToggleFullscreen);
  EXPECT_EQ(windowCommandForKey(SDL_SCANCODE_KP_ENTER, KMOD_RALT), WindowCommand::ToggleFullscreen);
  EXPECT_EQ(windowCommandForKey(SDL_SCANCODE_F5, KMOD_LCTRL), WindowCommand::Screenshot);
  // Num Lock is often on, so it must not keep Ctrl+F5 from being recognised.
  EXPECT_EQ(windowCommandForKey(SDL_SCANCODE_F5, KMOD_RCTRL | KMOD_NUM), WindowCommand::Screenshot);
  EXPECT_EQ(windowCommandForKey(SDL_SCANCODE_RETURN, KMOD_NONE), WindowCommand::None);
  EXPECT_EQ(windowCommandForKey(SDL_SCANCODE_F5, KMOD_NONE), WindowCommand::None);
  // Each command needs its own modifier: Ctrl does nothing for Enter, which would otherwise be
  // taken from the program.
  EXPECT_EQ(windowCommandForKey(SDL_SCANCODE_RETURN, KMOD_LCTRL), WindowCommand::None);
}

// Reduces the presses to their characters for easy comparison. The check inside does not stop the
// test, so a zero is reported and still appears in the returned list.
std::vector<int> codesOf(const std::string& utf8) {
  std::vector<int> codes;
  for (const KeyPress& press : keyPressesForText(utf8)) {
    EXPECT_NE(press.character, 0) << "text never gives an extended key";
    codes.push_back(press.character);
  }
  return codes;
}

TEST(TextInput, PrintableAsciiIsItself) {
  EXPECT_EQ(codesOf("a"), (std::vector<int>{'a'}));
  EXPECT_EQ(codesOf(" "), (std::vector<int>{32}));
  EXPECT_EQ(codesOf("T5:~"), (std::vector<int>{'T', '5', ':', '~'}));
}

TEST(TextInput, OtherCharactersGoThroughCodePage437) {
  // Two bytes of UTF-8 give a single key press: C3 A9 is U+00E9, which is 130 in code page 437.
  EXPECT_EQ(codesOf("\xC3\xA9"), (std::vector<int>{130}));  // é
  // Two characters in one text event give two presses, in the same order.
  EXPECT_EQ(codesOf("\xC3\x9C"
                    "\xC3\xB1"),
            (std::vector<int>{154, 164}));                      // Ü ñ
  EXPECT_EQ(codesOf("\xC2\xA3"), (std::vector<int>{156}));      // £
  EXPECT_EQ(codesOf("\xE2\x94\x82"), (std::vector<int>{179}));  // │
}

TEST(TextInput, DropsWhatThePcCannotType) {
  EXPECT_TRUE(codesOf("\xE2\x82\xAC").empty());      // € is not in code page 437
  EXPECT_TRUE(codesOf("\xF0\x9F\x8F\x83").empty());  // a runner emoji
  EXPECT_TRUE(codesOf("\r\t\x7F").empty());          // control characters come from keys
  // The literal is split because a hex escape takes every hex digit after it, and 'a' is one. C3
  // announces a second byte that never comes; the 'a' after it must not be swallowed with it.
  EXPECT_EQ(codesOf("\xC3"
                    "a"),
            (std::vector<int>{'a'}));  // a broken sequence is skipped
  // C0 A1 would decode to 0x21, but UTF-8 allows only the shortest form, so no '!' may come out.
  EXPECT_EQ(codesOf("\xC0\xA1"
                    "b"),
            (std::vector<int>{'b'}));  // an overlong '!' too
  EXPECT_TRUE(codesOf("").empty());
}

// The size of the window's area, a point in it, and the grid pixel expected there.
struct PointCase {
  int areaWidth, areaHeight;
  int pointX, pointY;
  int gridX, gridY;
};

class LetterboxMapping : public ::testing::TestWithParam<PointCase> {};

TEST_P(LetterboxMapping, WindowPointsLandOnTheGrid) {
  const PointCase& c = GetParam();
  // For example, 1000x600 holds an 800x600 picture starting at x = 100, so the point 500,300 gives
  // (500 - 100) * 640 / 800 = 320 and 300 * 200 / 600 = 100.
  const GridPoint point = gridPointFor(letterboxFor(c.areaWidth, c.areaHeight), c.pointX, c.pointY);
  EXPECT_EQ(point.x, c.gridX);
  EXPECT_EQ(point.y, c.gridY);
}

// Fractions are cut off, not rounded: in 1080x810 the point 539,404 falls at about 319.4 and 99.8,
// giving 319,99, and 541,406 falls at about 320.6 and 100.2, giving 320,100.
INSTANTIATE_TEST_SUITE_P(
    Points, LetterboxMapping,
    ::testing::Values(
        // A 4:3 window: no bars; each pixel 1.25 wide and 3 tall.
        PointCase{800, 600, 0, 0, 0, 0}, PointCase{800, 600, 799, 599, 639, 199},
        PointCase{800, 600, 400, 300, 320, 100}, PointCase{800, 600, 1, 2, 0, 0},
        PointCase{800, 600, 2, 3, 1, 1},
        // Wider: bars left and right, 100 points each.
        PointCase{1000, 600, 100, 0, 0, 0}, PointCase{1000, 600, 899, 599, 639, 199},
        PointCase{1000, 600, 500, 300, 320, 100},
        PointCase{1000, 600, 20, 300, 0, 100},     // on the left bar: clamped
        PointCase{1000, 600, 990, 300, 639, 100},  // on the right bar
        // Taller: bars above and below, 100 points each.
        PointCase{800, 800, 400, 100, 320, 0}, PointCase{800, 800, 400, 699, 320, 199},
        PointCase{800, 800, 400, 50, 320, 0}, PointCase{800, 800, 400, 750, 320, 199},
        // Outside the window altogether (a drag beyond its edge).
        PointCase{1080, 810, -40, -5, 0, 0}, PointCase{1080, 810, 5000, 5000, 639, 199},
        PointCase{1080, 810, 539, 404, 319, 99}, PointCase{1080, 810, 541, 406, 320, 100}),
    [](const auto& row) {
      // The size and the point together tell the cases apart, as these rows have no name of their
      // own.
      const PointCase& c = row.param;
      return testing::nameFromText(std::to_string(c.areaWidth) + "x" +
                                   std::to_string(c.areaHeight) + " at " +
                                   std::to_string(c.pointX) + " " + std::to_string(c.pointY));
    });

TEST(Letterbox, IsTheLargestCentred4By3Rectangle) {
  // Height is the limit here: 1080 * 4 / 3 = 1440, and the 480 left over is split into 240 on each
  // side.
  const Letterbox wide = letterboxFor(1920, 1080);
  EXPECT_EQ(wide.width, 1440);
  EXPECT_EQ(wide.height, 1080);
  EXPECT_EQ(wide.x, 240);
  EXPECT_EQ(wide.y, 0);
  // Width is the limit here: 1000 * 3 / 4 = 750, leaving 125 above and below.
  const Letterbox tall = letterboxFor(1000, 1000);
  EXPECT_EQ(tall.width, 1000);
  EXPECT_EQ(tall.height, 750);
  EXPECT_EQ(tall.y, 125);
  // No exact 4:3 rectangle fills this area, as 479 * 4 / 3 is not whole. The tolerance allows for
  // rounding, but the picture may not grow past the area.
  const Letterbox odd = letterboxFor(641, 479);
  EXPECT_LE(odd.width, 641);
  EXPECT_LE(odd.height, 479);
  EXPECT_NEAR(odd.width * 3.0, odd.height * 4.0, 4.0);
  // An empty area leaves no size to divide by, and a point must still map to column 0.
  const Letterbox none = letterboxFor(0, 0);
  EXPECT_EQ(none.width, 0);
  EXPECT_EQ(gridPointFor(none, 10, 10).x, 0);
}

// Each button has a bit of its own, so left and right held together make 3. A button without a bit
// gives 0.
TEST(MouseButtons, MatchTheDriverBits) {
  EXPECT_EQ(buttonBitFor(SDL_BUTTON_LEFT), 1);
  EXPECT_EQ(buttonBitFor(SDL_BUTTON_RIGHT), 2);
  EXPECT_EQ(buttonBitFor(SDL_BUTTON_MIDDLE), 4);
  EXPECT_EQ(buttonBitFor(SDL_BUTTON_X1), 0);
}

TEST(DefaultWindow, Is4By3WithinThreeQuartersOfTheDesktop) {
  struct Case {
    int desktopWidth, desktopHeight, width, height;
  };
  // Whichever side is tighter decides. At 1920x1080 the height does: 810 high, so 1080 wide. At
  // 1280x1024 the width does: 960 wide, so 720 high. The last desktop is so small that the lower
  // limit of 320x240 wins, even though it is larger than the desktop.
  for (const Case c :
       {Case{1920, 1080, 1080, 810}, Case{1280, 1024, 960, 720}, Case{3840, 2160, 2160, 1620},
        Case{800, 600, 600, 450}, Case{200, 100, 320, 240}}) {
    const WindowSize size = defaultWindowSize(c.desktopWidth, c.desktopHeight);
    EXPECT_EQ(size.width, c.width) << c.desktopWidth << "x" << c.desktopHeight;
    EXPECT_EQ(size.height, c.height) << c.desktopWidth << "x" << c.desktopHeight;
    // Compared by multiplying, so the ratio must be exact, with no rounding allowed.
    EXPECT_EQ(size.width * 3, size.height * 4);
  }
}

}  // namespace
}  // namespace paceward
