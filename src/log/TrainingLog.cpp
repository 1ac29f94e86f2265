// The training log: one year of runs in memory, and what a run slot holds.

#include "log/TrainingLog.h"

namespace paceward {

void RunRecord::clearFileFields() {
  kind.clear();
  month = 0;
  day = 0;
  year = 0;
  miles = 0;
  minutes = 0;
  seconds = 0;
}

}  // namespace paceward
