#pragma once
// The --races pattern: a POSIX extended regular expression ("race|parkrun"),
// matched anywhere in an activity's name, in any case.

#include <regex.h>

#include <string>

namespace paceward::exchange {

class RacePattern {
 public:
  RacePattern() = default;
  ~RacePattern();
  RacePattern(const RacePattern&) = delete;
  RacePattern& operator=(const RacePattern&) = delete;

  // False, with the reason, when the pattern is no regular expression.
  bool compile(const std::string& pattern, std::string& error);
  bool matches(const std::string& name) const;

 private:
  regex_t regex_{};
  bool compiled_ = false;
};

}  // namespace paceward::exchange
