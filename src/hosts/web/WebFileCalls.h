#pragma once
// The page's file calls. Its files live in memory, and the folder is kept in
// the browser's IndexedDB: a sync of a file (the one that makes a confirmed
// run lasting) stores the folder there, and comes back only once the browser
// has it on its disk. A store that fails is a sync that fails, which the file
// services take as the drive not being ready (C tries the run again).

#include "platform/SystemCalls.h"

namespace paceward {

class WebFileCalls final : public SystemCalls {
 public:
  int fsync(int fd) override;
};

}  // namespace paceward
