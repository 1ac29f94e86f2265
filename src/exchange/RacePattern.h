#pragma once
// The --races pattern: a POSIX extended regular expression ("race|parkrun"),
// matched anywhere in the first kLongestNameMatched characters of an
// activity's name, in any case. The length keeps every match short: the
// matcher's time grows faster than the name for some patterns ("(a+)+$").

#include <regex.h>

#include <cstddef>
#include <string>

#include "exchange/Outcome.h"

namespace paceward::exchange {

inline constexpr std::size_t kLongestNameMatched = 255;

class RacePattern {
 public:
  RacePattern() = default;
  ~RacePattern();
  RacePattern(const RacePattern&) = delete;
  RacePattern& operator=(const RacePattern&) = delete;

  // Fails (64), with the reason, when the pattern is no regular expression
  // or refers back to a group (\1), which no bound on the name keeps fast.
  Outcome<void> compile(const std::string& pattern);
  bool matches(const std::string& name) const;

 private:
  regex_t regex_{};
  bool compiled_ = false;
};

}  // namespace paceward::exchange
