// The year graph: each month's average pace and total miles as a pair of bars,
// the pace measured on the left scale, the miles on the right.

#include "views/year/YearGraph.h"

#include <array>
#include <optional>
#include <string>
#include <cstdint>
#include <string_view>

#include "base/Location.h"
#include "base/ScreenColors.h"
#include "base/ViewEnding.h"
#include "log/YearFileFormat.h"
#include "numbers/Arithmetic.h"
#include "screen/Graphics.h"
#include "screen/NumberPrinting.h"
#include "screen/TextScreen.h"
#include "views/year/YearSummary.h"
#include "yearfiles/YearLoading.h"

namespace paceward {

namespace {

constexpr int kLeftAxisX = 50;
constexpr int kRightAxisX = 550;
constexpr int kBaseLineY = 170;
constexpr int kBaseLineLeftX = 45;  // the base line runs 5 pixels past the left axis
constexpr int kTickLength = 5;
constexpr float kPlotHeight = 170.0f;

constexpr int kPaceLabelColumn = 2;
constexpr int kMilesLabelColumn = 71;
// The label rows from the top of a scale down, and how far up the scale each
// one stands (1 the high bound, 0 the low one).
struct ScaleLabel {
  int row;
  float fraction;
};
constexpr std::array<ScaleLabel, 5> kScaleLabels{
    {{1, 1.0f}, {6, 0.75f}, {11, 0.5f}, {17, 0.25f}, {22, 0.0f}}};

// Dashes from x 45 to 545, every 10 pixels, each 6 pixels long; the rows are
// the levels of the three middle labels (42.5 draws on 42, 127.5 on 128).
constexpr int kFirstDashX = 45;
constexpr int kLastDashX = 545;
constexpr int kDashStep = 10;
constexpr int kDashLength = 5;
constexpr std::array<float, 3> kGridYs{42.5f, 85.0f, 127.5f};

constexpr int kYearRow = 23;
constexpr std::string_view kYearTemplate = "19\\\\";
constexpr int kMonthNamesColumn = 10;
constexpr std::string_view kMonthNames =
    "JAN  FEB  MAR  APR  MAY  JUN  JUL  AUG  SEP  OCT  NOV  DEC";

constexpr int kPaceLegendColor = 4;
constexpr int kMilesLegendColor = 6;

// A month's pair of bars starts at 30 + 40 x month: January at 70.
constexpr int kBarsOrigin = 30;
constexpr int kBarsStep = 40;
constexpr int kBarWidth = 10;

// What colour tells apart in the 16-colour mode, outlines tell apart in the
// two-colour one.
struct GraphStyle {
  bool colored;
  int paceBarColor;
  int milesBarColor;
  bool milesBarOutlined;
  PrintEnding paceLegendEnding;  // how "MINUTES" and "/MILE" end
  bool emptyBoxesLegend;         // "(EMPTY" over "BOXES)" names the outlined bars
};

GraphStyle styleFor(const ProgramState& state) {
  if (showsColors(state)) {
    return {true, kPaceLegendColor, kMilesLegendColor, false, PrintEnding::NewLine, false};
  }
  return {false, kDefaultColor, kDefaultColor, true, PrintEnding::Stay, true};
}

void showCompiling(Machine& machine) {
  clearScreen(machine);
  printTextAt(machine, 10, 1, "COMPILING ...", PrintEnding::NewLine);
}

void drawAxes(Machine& machine) {
  drawLine(machine, Point{kLeftAxisX, 0}, Point{kLeftAxisX, kBaseLineY});
  drawLine(machine, Point{kBaseLineLeftX, kBaseLineY}, Point{kRightAxisX, kBaseLineY});
  drawLine(machine, Point{kRightAxisX, 0}, Point{kRightAxisX, kBaseLineY});
}

// The labels between the ends are reals, so that 7.5 or 8.25 keep their
// fractions; the ends, whole bounds, print the same either way.
void printScaleLabels(Machine& machine, int column, std::int16_t low, std::int16_t high,
                      PrintEnding lastEnding) {
  const float span = static_cast<float>(high - low);
  for (const ScaleLabel& label : kScaleLabels) {
    moveCursor(machine, label.row, column);
    const bool last = &label == &kScaleLabels.back();
    printNumber(machine, span * label.fraction + static_cast<float>(low),
                last ? lastEnding : PrintEnding::Stay);
  }
}

void drawTicks(Machine& machine) {
  for (int y = 10; y <= 160; y += 10) {
    drawLine(machine, Point{kRightAxisX, y}, Point{kRightAxisX + kTickLength, y});
  }
}

void drawGrid(Machine& machine) {
  for (int x = kFirstDashX; x <= kLastDashX; x += kDashStep) {
    const auto left = static_cast<float>(x);
    const auto right = static_cast<float>(x + kDashLength);
    for (float y : kGridYs) drawLine(machine, PointF{left, y}, PointF{right, y});
  }
}

void printYearAndMonths(ProgramState& state) {
  Machine& machine = state.machine;
  moveCursor(machine, kYearRow, 1);
  if (const std::optional<std::string> year = fourDigitYear(state.yearFileName)) {
    printText(machine, *year, PrintEnding::NewLine);
  } else {
    printFormatted(machine, kYearTemplate, {state.yearFileName}, PrintEnding::NewLine);
  }
  printTextAt(machine, kYearRow, kMonthNamesColumn, kMonthNames, PrintEnding::NewLine);
}

void printLegends(Machine& machine, const GraphStyle& style, float yearMiles) {
  if (style.colored) setColor(machine, kPaceLegendColor, kScreenBackground);
  printTextAt(machine, 13, 1, "MINUTES", style.paceLegendEnding);
  printTextAt(machine, 14, 1, "/MILE", style.paceLegendEnding);
  if (style.colored) setColor(machine, kMilesLegendColor, kScreenBackground);
  printTextAt(machine, 12, 75, "TOTAL", PrintEnding::NewLine);
  printTextAt(machine, 13, 75, "MILES", PrintEnding::NewLine);
  moveCursor(machine, 14, 74);
  printNumber(machine, toInteger(yearMiles), PrintEnding::NewLine);
  if (style.emptyBoxesLegend) {
    printTextAt(machine, 15, 74, "(EMPTY", PrintEnding::NewLine);
    printTextAt(machine, 16, 75, "BOXES)", PrintEnding::NewLine);
  }
  if (style.colored) setColor(machine, kPlainTextColor, kScreenBackground);
}

void drawFrame(ProgramState& state, const YearSummary& summary, const GraphStyle& style) {
  Machine& machine = state.machine;
  clearScreen(machine);
  drawAxes(machine);
  printScaleLabels(machine, kPaceLabelColumn, summary.paceLow, summary.paceHigh, PrintEnding::Stay);
  drawTicks(machine);
  printScaleLabels(machine, kMilesLabelColumn, summary.milesLow, summary.milesHigh,
                   PrintEnding::NewLine);
  drawGrid(machine);
  printYearAndMonths(state);
  printLegends(machine, style, summary.yearMiles);
}

// The bar's height in pixels for a value on a scale from low to high.
float barHeight(float value, std::int16_t low, std::int16_t high) {
  return (value - static_cast<float>(low)) / static_cast<float>(high - low) * kPlotHeight;
}

// The upper corner's y is a real that rounds halves to even.
int barTop(float height) { return pixelFromReal(static_cast<float>(kBaseLineY) - height); }

// Pace then miles, so the miles bar owns the column they share.
void drawBars(Machine& machine, const YearSummary& summary, const GraphStyle& style) {
  for (int number = 1; number <= 12; ++number) {
    const MonthSummary& month = summary.month(number);
    if (!(month.paceSum > 0)) continue;
    const int x0 = kBarsOrigin + kBarsStep * number;
    const float paceHeight = barHeight(month.averagePace, summary.paceLow, summary.paceHigh);
    const float milesHeight = barHeight(month.totalMiles, summary.milesLow, summary.milesHigh);
    fillBox(machine, Point{x0, kBaseLineY}, Point{x0 + kBarWidth, barTop(paceHeight)},
            style.paceBarColor);
    const Point milesBase{x0 + kBarWidth, kBaseLineY};
    const Point milesTop{x0 + 2 * kBarWidth, barTop(milesHeight)};
    if (style.milesBarOutlined) {
      drawBox(machine, milesBase, milesTop, style.milesBarColor);
    } else {
      fillBox(machine, milesBase, milesTop, style.milesBarColor);
    }
  }
}

}  // namespace

void showYearGraph(ProgramState& state) {
  ScreenScope scope(state, Location::kYearGraph);
  ensureYearLoaded(state);
  showCompiling(state.machine);
  const YearSummary summary = summarizeYear(state.log);
  const GraphStyle style = styleFor(state);
  drawFrame(state, summary, style);
  drawBars(state.machine, summary, style);
  waitToContinue(state);
}

}  // namespace paceward
