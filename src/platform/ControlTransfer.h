#pragma once
// What every transfer of control shares: an exception that leaves screens on
// purpose (to the menu, to a new year, to the program's end, out to the
// host), never a failure. Each kind is caught in one place; whatever else is
// thrown is a fault of the program.

namespace paceward {

struct ControlTransfer {};

}  // namespace paceward
