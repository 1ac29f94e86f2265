#pragma once
// The one place that decides what a failure does: which screen takes it,
// which location number it reports, whether the failing step is carried out
// again or the program goes elsewhere or ends. It decides from the record of
// the handler in charge where the failure arose (base/Location.h).

#include <functional>

#include "base/ProgramState.h"

namespace paceward {

// Whether the place that caught the failure can carry out the failing step again.
enum class FailingStep { CanBeRetried, Gone };

// No handler: the interpreter's message and exit status 1. The general error
// screen: code and location, then the end. The fileErrorHandler: its screens
// for 62, 64, 71 and 53, the general error screen for any other code. Returns
// only when the step is to be carried out again, which needs a step that can
// be; with none left, a failure the fileErrorHandler would retry ends on the
// general error screen. Every other outcome leaves by a transfer of control.
void handleError(ProgramState& state, int code, const HandlerRecord& where, FailingStep step);

// Runs one file step; each failure of it is handled where it arose, and the
// step is carried out again until it succeeds or control leaves.
void runFileStep(ProgramState& state, const std::function<void()>& action);

// Runs the body; a failure that leaves it, and in turn any failure of the
// screens that handle it, is handled where it arose, with no step to carry
// out again.
void runHandlingFailures(ProgramState& state, const std::function<void()>& body);

}  // namespace paceward
