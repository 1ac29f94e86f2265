// The --races pattern matched against an activity's name.

#include "exchange/RacePattern.h"

namespace paceward::exchange {

RacePattern::~RacePattern() {
  if (compiled_) ::regfree(&regex_);
}

bool RacePattern::compile(const std::string& pattern, std::string& error) {
  // A second compile must release the first pattern. Clearing the flag keeps the destructor from
  // freeing it again if regcomp then fails.
  if (compiled_) {
    ::regfree(&regex_);
    compiled_ = false;
  }
  const int failure = ::regcomp(&regex_, pattern.c_str(), REG_EXTENDED | REG_ICASE | REG_NOSUB);
  if (failure != 0) {
    char text[256];
    ::regerror(failure, &regex_, text, sizeof text);
    error = text;
    return false;
  }
  compiled_ = true;
  return true;
}

bool RacePattern::matches(const std::string& name) const {
  // Before a successful compile nothing matches, and regexec never sees an uncompiled regex_.
  return compiled_ && ::regexec(&regex_, name.c_str(), 0, nullptr, 0) == 0;
}

}  // namespace paceward::exchange
