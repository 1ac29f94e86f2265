// The record of the handler in charge and the location: every screen gives
// its caller's back however it is left, and a failure is reported from the
// innermost screen it left.

#include <gtest/gtest.h>

#include "base/Location.h"
#include "base/ProgramState.h"
#include "platform/BasicError.h"

namespace paceward {
namespace {

TEST(ScreenScope, LeftByAThrowGivesTheRecordBackAndNotesTheInnermostScreen) {
  Machine machine;
  ProgramState state(machine);
  state.handler = {ActiveHandler::GeneralErrorScreen, Location::kMenuAndEntry};
  try {
    ScreenScope load(state, Location::kRaceTableAndLoading, ActiveHandler::FileErrorHandler);
    ScreenScope prompt(state, Location::kSharedScreens);
    raiseError(kDiskNotReady);
  } catch (const BasicError&) {
  }
  EXPECT_EQ(state.handler.activeHandler, ActiveHandler::GeneralErrorScreen);
  EXPECT_EQ(state.handler.locationNumber, Location::kMenuAndEntry);

  const HandlerRecord where = whereItArose(state);
  EXPECT_EQ(where.activeHandler, ActiveHandler::FileErrorHandler);
  EXPECT_EQ(where.locationNumber, Location::kSharedScreens);
  // The note is used up: with none, the failure arose in the screen now in charge.
  EXPECT_EQ(whereItArose(state).locationNumber, Location::kMenuAndEntry);
}

TEST(ScreenScope, LeftNormallyGivesTheRecordBackAndNotesNothing) {
  Machine machine;
  ProgramState state(machine);
  state.handler = {ActiveHandler::GeneralErrorScreen, Location::kMonthTable};
  {
    ScreenScope load(state, Location::kRaceTableAndLoading, ActiveHandler::FileErrorHandler);
    EXPECT_EQ(state.handler.activeHandler, ActiveHandler::FileErrorHandler);
  }
  EXPECT_EQ(state.handler.activeHandler, ActiveHandler::GeneralErrorScreen);
  EXPECT_EQ(state.handler.locationNumber, Location::kMonthTable);
  EXPECT_FALSE(state.failedIn);
}

}  // namespace
}  // namespace paceward
