// The main menu's table of choices.
#include "shell/MenuChoices.h"

#include <array>

#include "base/ControlFlow.h"
#include "coaching/CoachingAdvice.h"
#include "entry/RunEntry.h"
#include "views/month/MonthGraph.h"
#include "views/month/MonthTable.h"
#include "views/year/RaceTable.h"
#include "views/year/YearGraph.h"
#include "yearfiles/YearLoading.h"

namespace paceward {

namespace {

// Ties each menu line to its key, text row, testing rank and the function it runs, as constant
// data handed out through menuChoices(). Rows must stay consecutive: row 11 puts the bar at pixel
// row 80, where ChoiceBar starts. The ranks are a separate order: a key for `C' (2) is tested
// before a click on `G' (5), though G stands higher.
constexpr std::array kChoices{
    MenuChoice{"To add data to the file,                      type `A'", 'A', 11, 1, addRuns},
    MenuChoice{"For a graph of a specific month's training,   type `G'", 'G', 12, 5,
               showMonthGraph},
    MenuChoice{"For a table of a specific month's training,   type `T'", 'T', 13, 6,
               showMonthTable},
    MenuChoice{"For a year's graph of monthly averages,       type `M'", 'M', 14, 7, showYearGraph},
    MenuChoice{"For a table of race results,                  type `R'", 'R', 15, 8, showRaceTable},
    MenuChoice{"To access a different year of data,           type `Y'", 'Y', 16, 4, loadYearFile},
    MenuChoice{"For coaching advice,                          type `C'", 'C', 17, 2,
               showCoachAdvice},
    MenuChoice{"To end,                                       type `E'", 'E', 18, 3, endProgram},
};

}  // namespace

// The span views the constant array without copying it, so it stays valid for the whole run.
// Entries come in screen order, not by rank.
std::span<const MenuChoice> menuChoices() { return kChoices; }

}  // namespace paceward
