// The month graph: a bar a run, as tall as its pace is slow, styled by its
// distance, with the month's average pace, the scale and the month's miles.

#include "views/month/MonthGraph.h"

#include <array>
#include <span>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Location.h"
#include "base/ScreenColors.h"
#include "base/ViewEnding.h"
#include "screen/Graphics.h"
#include "screen/NumberPrinting.h"
#include "screen/TextScreen.h"
#include "views/month/MonthGraphScale.h"
#include "views/month/MonthPicker.h"
#include "yearfiles/YearLoading.h"

namespace paceward {

namespace {

// The frame: the left axis and the base line the bars stand on.
constexpr Point kAxisTop{50, 0};
constexpr Point kAxisBottom{50, 170};
constexpr Point kBaseLineLeft{45, 170};
constexpr Point kBaseLineRight{620, 170};

// Bars: 6 pixels wide, 18 apart from x = 64.
constexpr float kFirstBarX = 64;
constexpr float kBarWidthLess1 = 5;
constexpr float kBarStep = 18;
constexpr float kBaseLineY = 170;
constexpr float kLongClassMiles = 10;
constexpr float kMiddleClassMiles = 5;

// Hatching: strokes down to the right, 4 pixels apart, from the bar's top
// until one starts below y = 167.
constexpr float kHatchDrop = 4;
constexpr float kHatchLastStart = 167;
constexpr int kHatchMostStrokes = 50;

// Day labels under every second bar: row 23, the column moving 2, 2, 2, 3
// so that four labels' worth of columns (9) match four bars (72 pixels).
constexpr int kDayLabelRow = 23;
constexpr int kFirstDayLabelColumn = 8;
struct DayLabelStep {
  bool labelled;
  int columnAdvance;
};
constexpr std::array<DayLabelStep, 4> kDayLabelCycle{
    {{false, 2}, {true, 2}, {false, 2}, {true, 3}}};

// The average line and its mark.
constexpr float kAverageLineLeft = 50;
constexpr float kAverageLineRight = 610;
constexpr int kAveColumn = 78;
constexpr std::string_view kAveText = "AVE";

// Dashed guides at three quarters, a half and a quarter of the scale.
constexpr int kFirstDashX = 45;
constexpr int kLastDashStart = 620;
constexpr int kDashStep = 21;
constexpr int kDashLengthLess1 = 10;
constexpr std::array<float, 3> kGuideYs{42.5f, 85, 127.5f};

// Legend and the month's miles.
constexpr int kLegendRow = 1;
constexpr int kLegendColumn = 35;
constexpr int kMilesRow = 2;
constexpr int kMilesColumn = 40;
constexpr std::string_view kMilesText = "miles run this month.";

// Scale labels at column 3, "MINUTES" and "/MILE" beside the middle.
constexpr int kScaleColumn = 3;
constexpr int kPaceHighRow = 1;
constexpr int kThreeQuarterRow = 6;
constexpr int kHalfRow = 11;
constexpr int kQuarterRow = 17;
constexpr int kPaceLowRow = 22;
constexpr int kMinutesRow = 13;
constexpr int kPerMileRow = 14;
constexpr int kUnitsColumn = 1;

// "3/87": the month, a slash and the first two characters of the file name.
constexpr int kMonthLabelRow = 23;
constexpr int kMonthLabelColumn = 1;
constexpr std::string_view kMonthLabelTemplate = "##/\\\\";

// Runs the bars had no room for are told of below the graph.
constexpr int kLeftOutRow = 24;
constexpr int kLeftOutColumn = 1;

// The screen for a month without runs.
constexpr int kNoDataMonthRow = 8;
constexpr int kNoDataMonthColumn = 29;
constexpr int kNoDataTextRow = 9;
constexpr int kNoDataTextColumn = 25;

constexpr int kNoColor = -2;  // a piece of text that sets no colour

enum class BarFill { Solid, OutlinedAndHatched, Outlined };
struct BarStyle {
  BarFill fill;
  int color;
};

struct LegendPiece {
  std::string_view text;
  int color;
  PrintEnding ending;
};
constexpr std::array<LegendPiece, 3> kColorLegend{{
    {"( < 5 Miles)  ", 3, PrintEnding::Stay},
    {"(5-9 Miles)  ", 14, PrintEnding::Stay},
    {"(10+ Miles)", 13, PrintEnding::NewLine},
}};
constexpr std::array<LegendPiece, 1> kTwoColorLegend{{
    {"CROSS-HATCHED >5 MI; FILLED-IN BOXES >10 MI.", kNoColor, PrintEnding::NewLine},
}};

// What the display mode changes: the 16-colour mode tells the distance
// classes by colour, the two-colour mode by fill, and sets no colour at all.
struct GraphStyle {
  std::array<BarStyle, 3> barClasses;  // 10 miles or more, 5 or more, under 5
  int averageColor;
  int aveColor;
  std::span<const LegendPiece> legend;
  int milesColor;
  int textColor;
};
constexpr GraphStyle kColorStyle{
    {{{BarFill::Solid, 13}, {BarFill::Solid, 14}, {BarFill::Solid, 3}}},
    4,
    4,
    kColorLegend,
    6,
    kPlainTextColor};
constexpr GraphStyle kTwoColorStyle{{{{BarFill::Solid, kDefaultColor},
                                      {BarFill::OutlinedAndHatched, kDefaultColor},
                                      {BarFill::Outlined, kDefaultColor}}},
                                    kDefaultColor,
                                    kNoColor,
                                    kTwoColorLegend,
                                    kNoColor,
                                    kNoColor};

const GraphStyle& graphStyle(const ProgramState& state) {
  return showsColors(state) ? kColorStyle : kTwoColorStyle;
}

void useColor(Machine& machine, int color) {
  if (color != kNoColor) setColor(machine, color, kScreenBackground);
}

const BarStyle& barStyleFor(const GraphStyle& style, float miles) {
  if (miles >= kLongClassMiles) return style.barClasses[0];
  if (miles >= kMiddleClassMiles) return style.barClasses[1];
  return style.barClasses[2];
}

Point pixelOf(PointF point) { return {pixelFromReal(point.x), pixelFromReal(point.y)}; }

void drawAxes(Machine& machine) {
  drawLine(machine, kAxisTop, kAxisBottom);
  drawLine(machine, kBaseLineLeft, kBaseLineRight);
}

void hatchBar(Machine& machine, float barX, float barTop) {
  float t = barTop;
  for (int strokes = 0; strokes < kHatchMostStrokes; ++strokes) {
    drawLine(machine, PointF{barX, t}, PointF{barX + kBarWidthLess1, t + kHatchDrop});
    t = t + kHatchDrop;
    if (t > kHatchLastStart) break;
  }
}

void drawBar(Machine& machine, const GraphStyle& style, float barX, const MonthGraphRun& run) {
  const Point foot = pixelOf({barX, kBaseLineY});
  const Point top = pixelOf({barX + kBarWidthLess1, run.barTop});
  const BarStyle& bar = barStyleFor(style, run.miles);
  if (bar.fill == BarFill::Solid) {
    fillBox(machine, foot, top, bar.color);
    return;
  }
  drawBox(machine, foot, top, bar.color);
  if (bar.fill == BarFill::OutlinedAndHatched) hatchBar(machine, barX, run.barTop);
}

// Each bar, and the day under every second one.
void drawBarsAndDayLabels(Machine& machine, const GraphStyle& style, const MonthGraphScale& graph) {
  float barX = kFirstBarX;
  int labelColumn = kFirstDayLabelColumn;
  std::size_t labelPhase = 0;
  for (const MonthGraphRun& run : graph.bars) {
    drawBar(machine, style, barX, run);
    const DayLabelStep& step = kDayLabelCycle[labelPhase];
    if (step.labelled) {
      moveCursor(machine, kDayLabelRow, labelColumn);
      printNumber(machine, run.day, PrintEnding::Stay);
    }
    labelColumn += step.columnAdvance;
    labelPhase = (labelPhase + 1) % kDayLabelCycle.size();
    barX = barX + kBarStep;
  }
}

void drawAverageLine(Machine& machine, const GraphStyle& style, const MonthGraphScale& graph) {
  drawLine(machine, PointF{kAverageLineLeft, graph.averageY},
           PointF{kAverageLineRight, graph.averageY}, style.averageColor);
  moveCursor(machine, graph.averageRow, kAveColumn);
  useColor(machine, style.aveColor);
  printText(machine, kAveText, PrintEnding::Stay);
  useColor(machine, style.textColor);
}

void drawGuides(Machine& machine) {
  for (int x = kFirstDashX; x <= kLastDashStart; x += kDashStep) {
    for (float y : kGuideYs) {
      drawLine(machine, PointF{static_cast<float>(x), y},
               PointF{static_cast<float>(x + kDashLengthLess1), y});
    }
  }
}

void printLegendAndMiles(Machine& machine, const GraphStyle& style, const MonthGraphScale& graph) {
  moveCursor(machine, kLegendRow, kLegendColumn);
  for (const LegendPiece& piece : style.legend) {
    useColor(machine, piece.color);
    printText(machine, piece.text, piece.ending);
  }
  useColor(machine, style.milesColor);
  moveCursor(machine, kMilesRow, kMilesColumn);
  printNumber(machine, graph.monthMiles, PrintEnding::Stay);
  printText(machine, kMilesText, PrintEnding::NewLine);
  useColor(machine, style.textColor);
}

void printScaleLabels(Machine& machine, const MonthGraphScale& graph) {
  moveCursor(machine, kPaceHighRow, kScaleColumn);
  printNumber(machine, graph.paceHigh, PrintEnding::NewLine);
  moveCursor(machine, kThreeQuarterRow, kScaleColumn);
  printNumber(machine, graph.threeQuarterPace, PrintEnding::NewLine);
  moveCursor(machine, kHalfRow, kScaleColumn);
  printNumber(machine, graph.halfPace, PrintEnding::NewLine);
  moveCursor(machine, kMinutesRow, kUnitsColumn);
  printText(machine, "MINUTES", PrintEnding::Stay);
  moveCursor(machine, kPerMileRow, kUnitsColumn);
  printText(machine, "/MILE", PrintEnding::Stay);
  moveCursor(machine, kQuarterRow, kScaleColumn);
  printNumber(machine, graph.quarterPace, PrintEnding::NewLine);
  moveCursor(machine, kPaceLowRow, kScaleColumn);
  printNumber(machine, graph.paceLow, PrintEnding::NewLine);
}

void printMonthLabel(ProgramState& state, std::int16_t month) {
  moveCursor(state.machine, kMonthLabelRow, kMonthLabelColumn);
  printFormatted(state.machine, kMonthLabelTemplate, {month, state.yearFileName},
                 PrintEnding::NewLine);
}

// The bars hold 31 runs; the miles and the average line take every run, and
// the runner is told how many bars are missing.
void printRunsLeftOut(Machine& machine, const MonthGraphScale& graph) {
  if (graph.bars.size() == static_cast<std::size_t>(graph.runCount)) return;
  const std::string all = std::to_string(graph.runCount);
  moveCursor(machine, kLeftOutRow, kLeftOutColumn);
  printText(machine,
            "FIRST " + std::to_string(graph.bars.size()) + " OF " + all +
                " RUNS SHOWN; MILES AND AVE COUNT ALL " + all,
            PrintEnding::Stay);
}

void drawGraph(ProgramState& state, std::int16_t month, const MonthGraphScale& graph) {
  Machine& machine = state.machine;
  const GraphStyle& style = graphStyle(state);
  drawAxes(machine);
  drawBarsAndDayLabels(machine, style, graph);
  drawAverageLine(machine, style, graph);
  drawGuides(machine);
  printLegendAndMiles(machine, style, graph);
  printScaleLabels(machine, graph);
  printMonthLabel(state, month);
  printRunsLeftOut(machine, graph);
}

void printNoDataScreen(ProgramState& state, std::int16_t month) {
  Machine& machine = state.machine;
  clearScreen(machine);
  moveCursor(machine, kNoDataMonthRow, kNoDataMonthColumn);
  printText(machine, "MONTH: ", PrintEnding::Stay);
  printNumber(machine, month, PrintEnding::NextZone);
  printText(machine, "YEAR: ", PrintEnding::Stay);
  printText(machine, state.yearFileName, PrintEnding::NewLine);
  moveCursor(machine, kNoDataTextRow, kNoDataTextColumn);
  printText(machine, "NO DATA FOR MONTH AND YEAR SELECTED", PrintEnding::NewLine);
}

// The closing prompt and wait have a location number of their own.
void closeGraph(ProgramState& state) {
  ScreenScope scope(state, Location::kMonthGraphClosing);
  waitToContinue(state);
}

}  // namespace

void showMonthGraph(ProgramState& state) {
  ScreenScope scope(state, Location::kMonthGraph);
  ensureYearLoaded(state);
  const std::int16_t month = askMonth(state, MonthAsk::ClearOnceBeforeFirst);
  const MonthGraphScale graph = monthGraphScale(state.log.runs(), month);
  if (graph.runCount == 0) {
    printNoDataScreen(state, month);
  } else {
    drawGraph(state, month, graph);
  }
  closeGraph(state);
}

}  // namespace paceward
