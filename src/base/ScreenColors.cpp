// Setting a colour on the blue background, in the 16-colour mode only.

#include "base/ScreenColors.h"

#include "screen/TextScreen.h"

namespace paceward {

void useColor(ProgramState& state, int foreground) {
  if (showsColors(state)) setColor(state.machine, foreground, kScreenBackground);
}

}  // namespace paceward
