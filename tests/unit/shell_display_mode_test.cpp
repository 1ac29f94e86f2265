// Choosing the graphics mode after the title, and the adapter message.

#include <gtest/gtest.h>

#include "shell_ProgramHost.h"

namespace paceward::testing {
namespace {

// No adapter is set here, so this covers the host's default one, while the other tests choose
// theirs before the run starts.
TEST(DisplayMode, EgaGivesSixteenColoursWithBlueBackground) {
  ProgramRun run;
  run.type("x");
  // This only queues a condition; run() plays the queued steps in order, so keys and checks must
  // be set up before it.
  run.waitUntil(
      [](const Machine& m, const ProgramState& s) {
        return menuShown(m, s) && m.video.mode == DisplayMode::Color16 &&
               s.colorMode == ColorMode::SixteenColors && m.video.foreground == 7 &&
               m.video.background == 1 &&
               s.handler.activeHandler == ActiveHandler::GeneralErrorScreen;
      },
      "16-colour menu in 7 on 1");
  // No E is typed, so the program is still at the menu when the steps run out and there is no exit
  // status.
  EXPECT_EQ(run.run(), std::nullopt);
}

TEST(DisplayMode, CgaFallsBackToTwoColoursWithoutMessage) {
  ProgramRun run;
  run.machine.adapter = Adapter::Cga;
  run.type("x");
  run.waitUntil(
      [](const Machine& m, const ProgramState& s) {
        // One key has to be enough to reach the menu: an adapter message would wait for another
        // key and the menu would not come.
        return menuShown(m, s) && m.video.mode == DisplayMode::Mono2 &&
               s.colorMode == ColorMode::TwoColors && m.video.foreground == 1 &&
               s.handler.activeHandler == ActiveHandler::GeneralErrorScreen;
      },
      "two-colour menu");
  run.type("E");
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(run.machine.video.mode, DisplayMode::Text);
}

TEST(DisplayMode, NoGraphicsAdapterShowsMessageThenEndsInTextMode) {
  ProgramRun run;
  run.machine.adapter = Adapter::Mda;
  run.type("x");
  run.waitUntil(
      [](const Machine& m, const ProgramState& s) {
        // colorMode reads TwoColors although the screen is in Text, so it does not tell which mode
        // is really set.
        return m.video.mode == DisplayMode::Text && s.colorMode == ColorMode::TwoColors &&
               showsText(m, 10, 1, "PROGRAM REQUIRES COLOR GRAPHICS COMPATIBLE ADAPTER") &&
               m.video.cursorRow == 11 && m.video.cursorColumn == 1 &&
               // the title was cleared away
               m.video.cell(2, 13) == 0 && m.video.cell(24, 50) == 0;
      },
      "the adapter message", 1);
  // This key answers the message, and the program then ends with status 0, without showing a menu.
  run.type("y");
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(run.machine.video.mode, DisplayMode::Text);
}

TEST(DisplayMode, AdapterMessageAlsoEndsOnLeftButton) {
  ProgramRun run;
  run.machine.adapter = Adapter::Mda;
  run.type("x");
  run.mouse(0, 0, 1);
  run.idle(1);  // the wait still takes a key after seeing the button
  EXPECT_EQ(run.run(), 0);
}

}  // namespace
}  // namespace paceward::testing
