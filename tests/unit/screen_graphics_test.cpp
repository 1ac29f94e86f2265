// Display modes, lines, boxes and image exclusive-or on the 640x200 surface.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ErrorCode.h"
#include "platform/BasicError.h"
#include "screen/Graphics.h"
#include "screen/TextScreen.h"
#include "screen_TestMachine.h"

namespace paceward {
namespace {

using testing::litPixels;
using testing::PixelSet;

using testing::errorCodeOf;

class GraphicsTest : public ::testing::Test {
 protected:
  // Setting the mode clears the screen and makes 15 the foreground, so each test of this fixture
  // starts with no lit pixels.
  void SetUp() override { setDisplayMode(machine, DisplayMode::Color16); }
  Machine machine;
  VideoMemory& video = machine.video;
};

// --- Line steps ---

struct LineCase {
  // The name becomes part of the test's name, so it may hold letters, digits and underscores only
  // and must not repeat within its list.
  const char* name;
  Point from;
  Point to;
  PixelSet expected;
};

class LineStepTest : public GraphicsTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineStepTest, SetsExactlyTheExpectedPixelsInEitherDirection) {
  const LineCase& line = GetParam();
  drawLine(machine, line.from, line.to);
  EXPECT_EQ(litPixels(video), line.expected);

  setDisplayMode(machine, DisplayMode::Color16);
  // Swapping the ends must not move a pixel, although the step rule is not symmetric: the shallow
  // line turns to row 1 right after its left end in both directions.
  drawLine(machine, line.to, line.from);
  EXPECT_EQ(litPixels(video), line.expected) << "drawn backwards";
}

// The steps are counted from the left end. From {0, 0} to {4, 1} the exact row at x = 1 is 0.25,
// which already gives row 1; to {8, 1} it is 0.125 there, still row 0, and reaches 0.25 at x = 2.
// Steep lines follow the same rule with x and y exchanged: from {0, 0} to {1, 4} the column
// changes at y = 1.
INSTANTIATE_TEST_SUITE_P(
    Steps, LineStepTest,
    ::testing::Values(
        LineCase{"shallow", {0, 0}, {4, 1}, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        // the row changes once the exact line is a quarter of the way to it
        LineCase{"quarterRule",
                 {0, 0},
                 {8, 1},
                 {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}}},
        LineCase{"upward", {0, 4}, {4, 3}, {{0, 4}, {1, 3}, {2, 3}, {3, 3}, {4, 3}}},
        LineCase{"diagonal", {0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        LineCase{"steep", {0, 0}, {1, 4}, {{0, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}}},
        LineCase{"steepUpward", {10, 4}, {11, 0}, {{10, 4}, {11, 3}, {11, 2}, {11, 1}, {11, 0}}},
        LineCase{"vertical", {7, 3}, {7, 0}, {{7, 0}, {7, 1}, {7, 2}, {7, 3}}},
        LineCase{"horizontal", {5, 9}, {8, 9}, {{5, 9}, {6, 9}, {7, 9}, {8, 9}}},
        LineCase{"singlePixel", {5, 5}, {5, 5}, {{5, 5}}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// --- Clipping: the clipped line is the line between the end points the
// edge formula gives, worked out by hand here. ---

struct ClipCase {
  const char* name;
  Point from;
  Point to;
  Point clippedFrom;
  Point clippedTo;
};

class LineClipTest : public GraphicsTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(LineClipTest, DrawsTheLineBetweenTheEdgePoints) {
  const ClipCase& line = GetParam();
  // The expected picture is drawn with drawLine itself from end points that need no clipping, so
  // this test checks just where the edges cut; the steps in between are the business of
  // LineStepTest.
  drawLine(machine, line.clippedFrom, line.clippedTo);
  const PixelSet expected = litPixels(video);

  setDisplayMode(machine, DisplayMode::Color16);
  drawLine(machine, line.from, line.to);
  EXPECT_EQ(litPixels(video), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, LineClipTest,
    ::testing::Values(ClipCase{"left", {-10, 0}, {30, 20}, {0, 5}, {30, 20}},
                      // remainder 1 of 2: one half, rounded away from zero
                      ClipCase{"leftHalfUp", {-1, 0}, {1, 1}, {0, 1}, {1, 1}},
                      ClipCase{"leftHalfDown", {-1, 5}, {1, 4}, {0, 4}, {1, 4}},
                      ClipCase{"leftWholeSlope", {-3, 10}, {2, 0}, {0, 4}, {2, 0}},
                      ClipCase{"right", {630, 0}, {650, 11}, {630, 0}, {639, 5}},
                      ClipCase{"rightFar", {600, 100}, {700, 100}, {600, 100}, {639, 100}},
                      ClipCase{"top", {10, -5}, {20, 15}, {13, 0}, {20, 15}},
                      ClipCase{"bottom", {100, 190}, {103, 210}, {100, 190}, {101, 199}},
                      ClipCase{"leftThenInside", {-20, -10}, {40, 50}, {0, 10}, {40, 50}},
                      ClipCase{"bothEnds", {-1, 0}, {640, 1}, {0, 0}, {639, 1}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(GraphicsTest, LineToFarRightStopsAtTheLastColumn) {
  drawLine(machine, Point{600, 100}, Point{700, 100});
  const PixelSet lit = litPixels(video);
  EXPECT_EQ(lit.size(), 40u);
  // The set orders by x first, so its last element has the greatest x. Columns 600 to 639 make the
  // 40 pixels.
  EXPECT_EQ(lit.rbegin()->first, 639);
}

TEST_F(GraphicsTest, LinesWhollyOffTheScreenDrawNothing) {
  drawLine(machine, Point{-5, 0}, Point{-1, 100});    // both left
  drawLine(machine, Point{0, 250}, Point{639, 200});  // both below
  // One end is left of the screen and the other above it, so the line cannot be dismissed for
  // lying on one side. At x = 0 it is at row -5, and the clipping has to notice that it is still
  // outside.
  drawLine(machine, Point{-10, 5}, Point{5, -10});    // passes the corner outside
  drawLine(machine, Point{-32768, -32768}, Point{32767, -1});
  EXPECT_TRUE(litPixels(video).empty());
}

TEST_F(GraphicsTest, ExtremeCoordinatesCrossTheWholeScreen) {
  // The ends are 65535 apart, more than a signed 16-bit difference can hold, so the clipping
  // arithmetic has to be wider.
  drawLine(machine, Point{-32768, 100}, Point{32767, 100});
  EXPECT_EQ(litPixels(video).size(), 640u);
}

// --- Real coordinates ---

TEST(PixelFromReal, RoundsHalvesToEven) {
  // Halves go to the even neighbour, unlike the rounding at the screen's edges: 42.5 gives 42,
  // 127.5 gives 128, and both 0.5 and -0.5 give 0.
  const std::vector<std::pair<float, int>> cases = {{42.5f, 42}, {127.5f, 128}, {85.0f, 85},
                                                    {0.5f, 0},   {1.5f, 2},     {-0.5f, 0},
                                                    {-1.5f, -2}, {0.49f, 0},    {2.51f, 3}};
  for (const auto& [value, pixel] : cases) EXPECT_EQ(pixelFromReal(value), pixel) << value;
}

TEST(PixelFromReal, BeyondSixteenBitsIsOverflow) {
  EXPECT_EQ(errorCodeOf([] { pixelFromReal(40000.0f); }), kOverflow);
  EXPECT_EQ(errorCodeOf([] { pixelFromReal(-32768.6f); }), kOverflow);
  // The range is judged after rounding: -32768.4 becomes -32768, which still fits, while -32768.6
  // becomes -32769.
  EXPECT_EQ(pixelFromReal(-32768.4f), -32768);
}

TEST_F(GraphicsTest, RealEndPointsAreRoundedBeforeDrawing) {
  drawLine(machine, PointF{45, 42.5f}, PointF{50, 42.5f});
  PixelSet row42;
  for (int x = 45; x <= 50; ++x) row42.insert({x, 42});
  EXPECT_EQ(litPixels(video), row42);

  setDisplayMode(machine, DisplayMode::Color16);
  drawLine(machine, PointF{45, 127.5f}, PointF{50, 127.5f});
  PixelSet row128;
  for (int x = 45; x <= 50; ++x) row128.insert({x, 128});
  EXPECT_EQ(litPixels(video), row128);
}

// --- Colours ---

TEST_F(GraphicsTest, ColoursOfTheSixteenColourMode) {
  drawLine(machine, Point{0, 0}, Point{0, 0});
  EXPECT_EQ(video.pixel(0, 0), 15) << "default is the mode's foreground";
  // Leaving the colour out means the foreground at the time of the call, not a fixed value.
  setColor(machine, 14, 1);
  drawLine(machine, Point{1, 0}, Point{1, 0});
  EXPECT_EQ(video.pixel(1, 0), 14) << "default follows setColor";
  drawLine(machine, Point{2, 0}, Point{2, 0}, 20);
  EXPECT_EQ(video.pixel(2, 0), 15) << "above 15 draws as 15";
  drawLine(machine, Point{3, 0}, Point{3, 0}, 4);
  EXPECT_EQ(video.pixel(3, 0), 4);
}

TEST(GraphicsMono, ZeroDrawsBlackAnyOtherColourWhite) {
  Machine machine;
  setDisplayMode(machine, DisplayMode::Mono2);
  // Colour 6 is stored as 1 here, not as 6, since a pixel in this mode holds 0 or 1.
  fillBox(machine, Point{0, 0}, Point{9, 9}, 6);
  EXPECT_EQ(machine.video.pixel(5, 5), 1);
  drawLine(machine, Point{0, 5}, Point{9, 5}, 0);
  EXPECT_EQ(machine.video.pixel(5, 5), 0);
  drawLine(machine, Point{0, 7}, Point{9, 7});
  EXPECT_EQ(machine.video.pixel(5, 7), 1);
}

// --- Boxes ---

TEST_F(GraphicsTest, BoxOutlineWithCornersInAnyOrder) {
  drawBox(machine, Point{10, 20}, Point{13, 22});
  const PixelSet expected = {{10, 20}, {11, 20}, {12, 20}, {13, 20}, {10, 21},
                             {13, 21}, {10, 22}, {11, 22}, {12, 22}, {13, 22}};
  EXPECT_EQ(litPixels(video), expected);

  setDisplayMode(machine, DisplayMode::Color16);
  drawBox(machine, Point{13, 20}, Point{10, 22});
  EXPECT_EQ(litPixels(video), expected);
}

TEST_F(GraphicsTest, BoxPartlyOffTheScreenDrawsItsVisibleSides) {
  // Each side is clipped by itself and not moved to the edge: the right side at x = 700 and the
  // lower one at y = 250 vanish. What is left is two sides of 10 pixels with a shared corner, 19
  // in all.
  drawBox(machine, Point{630, 190}, Point{700, 250});
  const PixelSet lit = litPixels(video);
  EXPECT_EQ(lit.size(), 10u + 10u - 1u);  // the top side to x 639 and the left side to y 199
  EXPECT_TRUE(lit.count({639, 190}));
  EXPECT_TRUE(lit.count({630, 199}));
}

TEST_F(GraphicsTest, FillInEitherCornerOrderFillsTheSamePixels) {
  fillBox(machine, Point{560, 78}, Point{60, 71}, 3);
  const PixelSet first = litPixels(video);
  EXPECT_EQ(first.size(), 501u * 8u);
  EXPECT_EQ(*first.begin(), std::make_pair(60, 71));
  EXPECT_EQ(*first.rbegin(), std::make_pair(560, 78));

  setDisplayMode(machine, DisplayMode::Color16);
  fillBox(machine, Point{60, 71}, Point{560, 78}, 3);
  EXPECT_EQ(litPixels(video), first);
}

TEST_F(GraphicsTest, FillIsLimitedToTheScreen) {
  // Columns -3 to 5 and rows -20 to 3 shrink to 0 to 5 and 0 to 3, which leaves 24 pixels.
  fillBox(machine, Point{5, -20}, Point{-3, 3});
  PixelSet expected;
  for (int y = 0; y <= 3; ++y)
    for (int x = 0; x <= 5; ++x) expected.insert({x, y});
  EXPECT_EQ(litPixels(video), expected);

  setDisplayMode(machine, DisplayMode::Color16);
  fillBox(machine, Point{630, 190}, Point{9000, 9000});
  EXPECT_EQ(litPixels(video).size(), 10u * 10u);
}

TEST_F(GraphicsTest, FillWhollyOffTheScreenDrawsNothing) {
  // Moving each corner to the nearest edge would not do: this box would turn into column 0 and be
  // drawn. A box that misses the screen has to be dropped.
  fillBox(machine, Point{-10, -10}, Point{-1, 50});
  fillBox(machine, Point{640, 0}, Point{800, 10});
  fillBox(machine, Point{0, 200}, Point{10, 300});
  fillBox(machine, Point{0, -1}, Point{10, -9});
  EXPECT_TRUE(litPixels(video).empty());
}

// --- Images ---

TEST(ImageBytes, SixteenColoursNeedFourPlanes) {
  Machine machine;
  setDisplayMode(machine, DisplayMode::Color16);
  // Four bytes come first, then for each row and plane the width in whole bytes, rounded up: 501
  // pixels take 63 bytes, so 4 + 8 * 4 * 63 = 2020. A width of 9 takes 2 bytes. Mono2 has one
  // plane, which gives 4 + 8 * 63 = 508.
  EXPECT_EQ(imageBytesNeeded(machine, 501, 8), 4u + 8u * 4u * 63u);
  EXPECT_EQ(imageBytesNeeded(machine, 8, 1), 4u + 4u);
  EXPECT_EQ(imageBytesNeeded(machine, 9, 2), 4u + 2u * 4u * 2u);
  setDisplayMode(machine, DisplayMode::Mono2);
  EXPECT_EQ(imageBytesNeeded(machine, 501, 8), 4u + 8u * 63u);
  EXPECT_EQ(imageBytesNeeded(machine, 1, 1), 5u);
}

TEST_F(GraphicsTest, CaptureNeedsABufferLargeEnough) {
  // The capacity is in bytes as imageBytesNeeded counts them: 2020 is just enough and 2019 is
  // refused. The same area fits in 508 once the mode is Mono2.
  ImageBuffer exact(4 + 8 * 4 * 63);
  captureImage(machine, Point{560, 87}, Point{60, 80}, exact);
  EXPECT_EQ(exact.width, 501);
  EXPECT_EQ(exact.height, 8);

  ImageBuffer small(4 + 8 * 4 * 63 - 1);
  EXPECT_EQ(errorCodeOf([&] {
              captureImage(machine, Point{60, 80}, Point{560, 87}, small);
            }),
            kIllegalFunctionCall);

  setDisplayMode(machine, DisplayMode::Mono2);
  ImageBuffer monoSized(4 + 8 * 63);
  captureImage(machine, Point{60, 80}, Point{560, 87}, monoSized);
  EXPECT_EQ(monoSized.width, 501);
}

TEST_F(GraphicsTest, CaptureOffTheScreenIsAnError) {
  // This is far more than needed, so the error can come from the position alone. Unlike the
  // drawing calls, a capture is not clipped: column 640 is one past the last.
  ImageBuffer image(100000);
  EXPECT_EQ(errorCodeOf([&] {
              captureImage(machine, Point{630, 0}, Point{640, 7}, image);
            }),
            kIllegalFunctionCall);
  EXPECT_EQ(errorCodeOf([&] {
              captureImage(machine, Point{0, -1}, Point{10, 7}, image);
            }),
            kIllegalFunctionCall);
}

TEST_F(GraphicsTest, CaptureCopiesThePixelsRowByRow) {
  video.pixel(10, 20) = 1;
  video.pixel(12, 20) = 2;
  video.pixel(10, 21) = 3;
  ImageBuffer image(100);
  captureImage(machine, Point{10, 20}, Point{12, 21}, image);
  // The buffer holds one element per pixel, whatever the packed size: row 20 gives 1, 0, 2 and row
  // 21 gives 3, 0, 0.
  EXPECT_EQ(image.pixels, (std::vector<std::uint8_t>{1, 0, 2, 3, 0, 0}));
}

TEST_F(GraphicsTest, XorCombinesAllColourBits) {
  fillBox(machine, Point{0, 0}, Point{15, 0}, 14);
  ImageBuffer bar(1000);
  captureImage(machine, Point{0, 0}, Point{15, 0}, bar);

  video.pixel(100, 50) = 7;  // light-grey text under the bar
  // 7 ^ 14 is 0111 ^ 1110 = 1001, which is 9, and the black pixel next to it becomes 0 ^ 14 = 14.
  xorImage(machine, Point{100, 50}, bar);
  EXPECT_EQ(video.pixel(100, 50), 9);
  EXPECT_EQ(video.pixel(101, 50), 14);
}

TEST_F(GraphicsTest, XorTwiceRestoresTheScreenTextIncluded) {
  setColor(machine, 7, 1);
  // Text row 11 covers y 80 to 87, exactly the rows where the bar is laid, and column 8 starts at
  // x = 56, so letters lie under it.
  moveCursor(machine, 11, 8);
  printText(machine, "Enter a run", PrintEnding::NewLine);
  drawLine(machine, Point{0, 0}, Point{639, 199}, 4);
  fillBox(machine, Point{60, 200 - 8}, Point{560, 199}, 14);
  ImageBuffer bar(4 + 8 * 4 * 63);
  captureImage(machine, Point{60, 192}, Point{560, 199}, bar);

  // This is a full copy of the pixels. The inequality after the first call keeps the test from
  // passing if xorImage did nothing.
  const auto before = video.pixels;
  xorImage(machine, Point{60, 80}, bar);
  EXPECT_NE(video.pixels, before);
  xorImage(machine, Point{60, 80}, bar);
  EXPECT_EQ(video.pixels, before);
}

TEST_F(GraphicsTest, XorPastTheRightOrBottomEdgeIsAnErrorAndChangesNothing) {
  fillBox(machine, Point{0, 0}, Point{500, 7}, 14);
  ImageBuffer bar(4 + 8 * 4 * 63);
  captureImage(machine, Point{0, 0}, Point{500, 7}, bar);
  const auto before = video.pixels;

  // The bar is 501 by 8. At x = 140 its last column would be 640 and at y = 193 its last row 200,
  // each one too far; at 139 and 192 they are 639 and 199. The position has to be checked before
  // the first pixel changes.
  EXPECT_EQ(errorCodeOf([&] { xorImage(machine, Point{140, 80}, bar); }), kIllegalFunctionCall);
  EXPECT_EQ(errorCodeOf([&] { xorImage(machine, Point{0, 193}, bar); }), kIllegalFunctionCall);
  EXPECT_EQ(errorCodeOf([&] { xorImage(machine, Point{-1, 0}, bar); }), kIllegalFunctionCall);
  EXPECT_EQ(video.pixels, before);

  xorImage(machine, Point{139, 192}, bar);  // touches the last column and row
  EXPECT_EQ(video.pixel(639, 199), 14);
}

TEST_F(GraphicsTest, XorOfAnEmptyBufferIsAnError) {
  ImageBuffer nothing(100);
  EXPECT_EQ(errorCodeOf([&] { xorImage(machine, Point{0, 0}, nothing); }), kIllegalFunctionCall);
}

TEST(GraphicsMono, XorInvertsWherePixelsAreSet) {
  Machine machine;
  setDisplayMode(machine, DisplayMode::Mono2);
  fillBox(machine, Point{0, 0}, Point{3, 0});
  ImageBuffer image(100);
  captureImage(machine, Point{0, 0}, Point{3, 0}, image);
  machine.video.pixel(11, 10) = 1;
  xorImage(machine, Point{10, 10}, image);
  EXPECT_EQ(machine.video.pixel(10, 10), 1);
  EXPECT_EQ(machine.video.pixel(11, 10), 0);
}

TEST(GraphicsTextMode, EveryDrawingOperationIsAnError) {
  Machine machine;
  setDisplayMode(machine, DisplayMode::Text);
  ImageBuffer image(100000);
  // The image is filled in by hand, since nothing can be captured in text mode. It is a complete 1
  // by 1 picture, so the mode is the one reason left for xorImage to fail.
  image.width = 1;
  image.height = 1;
  image.pixels = {1};
  const std::vector<std::function<void()>> operations = {
      [&] {
        drawLine(machine, Point{0, 0}, Point{5, 5});
      },
      [&] {
        drawLine(machine, PointF{0, 0}, PointF{5, 5});
      },
      [&] {
        drawBox(machine, Point{0, 0}, Point{5, 5});
      },
      [&] {
        fillBox(machine, Point{0, 0}, Point{5, 5});
      },
      [&] {
        captureImage(machine, Point{0, 0}, Point{5, 5}, image);
      },
      [&] {
        xorImage(machine, Point{0, 0}, image);
      },
  };
  for (std::size_t i = 0; i < operations.size(); ++i) {
    EXPECT_EQ(errorCodeOf(operations[i]), kIllegalFunctionCall) << "operation " << i;
  }
  EXPECT_TRUE(litPixels(machine.video).empty());
}

TEST_F(GraphicsTest, DrawingIsAVisibleChange) {
  const auto before = video.changeCount;
  drawLine(machine, Point{0, 0}, Point{1, 1});
  EXPECT_GT(video.changeCount, before);
  const auto afterLine = video.changeCount;
  fillBox(machine, Point{0, 0}, Point{1, 1});
  EXPECT_GT(video.changeCount, afterLine);
}

// --- Display modes ---

struct ModeCase {
  Adapter adapter;
  DisplayMode mode;
  bool possible;
};

class DisplayModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(DisplayModeTest, TheAdapterDecides) {
  const ModeCase& c = GetParam();
  Machine machine;
  machine.adapter = c.adapter;
  setDisplayMode(machine, DisplayMode::Text);
  printText(machine, "KEEP", PrintEnding::Stay);
  // A copy of the whole video state. After a refusal the cells of "KEEP", the cursor behind them
  // and the foreground must be as they were, so setDisplayMode has to check the adapter before it
  // changes anything.
  const VideoMemory before = machine.video;

  // errorCodeOf gives 0 when the call raises no error.
  const int code = errorCodeOf([&] { setDisplayMode(machine, c.mode); });
  if (c.possible) {
    EXPECT_EQ(code, 0);
    EXPECT_EQ(machine.video.mode, c.mode);
  } else {
    EXPECT_EQ(code, kIllegalFunctionCall);
    EXPECT_EQ(machine.video.mode, before.mode);
    EXPECT_EQ(machine.video.pixels, before.pixels);
    EXPECT_EQ(machine.video.cells, before.cells);
    EXPECT_EQ(machine.video.cursorColumn, before.cursorColumn);
    EXPECT_EQ(machine.video.foreground, before.foreground);
  }
}

std::string modeCaseName(const ::testing::TestParamInfo<ModeCase>& row) {
  // Both tables are indexed by the enum values, so they must list the names in the order of
  // Adapter and DisplayMode.
  static const char* const adapters[] = {"Ega", "Cga", "Mda"};
  static const char* const modes[] = {"Text", "Color16", "Mono2"};
  return std::string(adapters[static_cast<int>(row.param.adapter)]) +
         modes[static_cast<int>(row.param.mode)];
}

INSTANTIATE_TEST_SUITE_P(Adapters, DisplayModeTest,
                         ::testing::Values(ModeCase{Adapter::Ega, DisplayMode::Color16, true},
                                           ModeCase{Adapter::Ega, DisplayMode::Mono2, true},
                                           ModeCase{Adapter::Ega, DisplayMode::Text, true},
                                           ModeCase{Adapter::Cga, DisplayMode::Color16, false},
                                           ModeCase{Adapter::Cga, DisplayMode::Mono2, true},
                                           ModeCase{Adapter::Cga, DisplayMode::Text, true},
                                           ModeCase{Adapter::Mda, DisplayMode::Color16, false},
                                           ModeCase{Adapter::Mda, DisplayMode::Mono2, false},
                                           ModeCase{Adapter::Mda, DisplayMode::Text, true}),
                         modeCaseName);

TEST(DisplayMode, SwitchingClearsAndSetsTheModeDefaults) {
  const std::vector<std::pair<DisplayMode, int>> defaults = {
      {DisplayMode::Color16, 15}, {DisplayMode::Mono2, 1}, {DisplayMode::Text, 7}};
  for (const auto& [mode, foreground] : defaults) {
    Machine machine;
    // Each switch starts from a used state, with a filled screen, other colours, the cursor off
    // its home place and a shorter text area. Going from Color16 to Color16 must therefore clear
    // and reset as well.
    setDisplayMode(machine, DisplayMode::Color16);
    setColor(machine, 3, 1);
    fillBox(machine, Point{0, 0}, Point{639, 199});
    moveCursor(machine, 25, 1);
    printText(machine, "X", PrintEnding::Stay);
    machine.video.textAreaBottom = 10;
    const auto changes = machine.video.changeCount;

    setDisplayMode(machine, mode);
    const VideoMemory& video = machine.video;
    EXPECT_TRUE(litPixels(video).empty());
    EXPECT_EQ(video.cell(25, 1), 0);
    EXPECT_EQ(video.foreground, foreground);
    EXPECT_EQ(video.background, 0);
    EXPECT_EQ(video.cursorRow, 1);
    EXPECT_EQ(video.cursorColumn, 1);
    EXPECT_EQ(video.textAreaTop, 1);
    EXPECT_EQ(video.textAreaBottom, 24);
    EXPECT_GT(video.changeCount, changes);
  }
}

}  // namespace
}  // namespace paceward
