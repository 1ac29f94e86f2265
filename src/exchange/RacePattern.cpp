// The --races pattern matched against an activity's name.

#include "exchange/RacePattern.h"

#include <cstdint>

namespace paceward::exchange {

namespace {

// True when the pattern refers back to a group (\1 to \9) outside a bracket
// expression: matching one is exponential in the name, whatever its length.
bool hasBackReference(const std::string& pattern) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '\\') {
      if (i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') return true;
      ++i;
      continue;
    }
    if (pattern[i] != '[') continue;
    // A bracket expression: "]" first (or after "^") is one of its members,
    // and "[:alpha:]", "[.x.]", "[=x=]" hold a "]" of their own.
    std::size_t j = i + 1;
    if (j < pattern.size() && pattern[j] == '^') ++j;
    if (j < pattern.size() && pattern[j] == ']') ++j;
    while (j < pattern.size() && pattern[j] != ']') {
      if (pattern[j] == '[' && j + 1 < pattern.size() &&
          (pattern[j + 1] == ':' || pattern[j + 1] == '.' || pattern[j + 1] == '=')) {
        const char kind = pattern[j + 1];
        const std::size_t close = pattern.find(std::string{kind, ']'}, j + 2);
        if (close == std::string::npos) return false;  // regcomp refuses it
        j = close + 2;
        continue;
      }
      ++j;
    }
    i = j;
  }
  return false;
}

// How large the matcher's program for the pattern grows: a counted
// repetition ("x{100}") copies what it repeats, and nested ones multiply,
// so "((a{0,255}){0,255}){0,255}" would take the compiler minutes and
// gigabytes. Counted up to a bound only; malformed parts are regcomp's to refuse.
class PatternSize {
 public:
  explicit PatternSize(const std::string& pattern) : text_(pattern) {}
  std::uint64_t measure() { return alternation(); }

 private:
  static constexpr std::uint64_t kCap = std::uint64_t{1} << 40;
  static std::uint64_t capped(std::uint64_t value) { return value > kCap ? kCap : value; }

  std::uint64_t alternation() {
    std::uint64_t total = sequence();
    while (at_ < text_.size() && text_[at_] == '|') {
      ++at_;
      total = capped(total + sequence());
    }
    return total;
  }
  std::uint64_t sequence() {
    std::uint64_t total = 0;
    while (at_ < text_.size() && text_[at_] != '|' && text_[at_] != ')') {
      total = capped(total + item());
    }
    return total;
  }
  std::uint64_t item() {
    std::uint64_t size = atom();
    for (;;) {
      if (at_ >= text_.size()) return size;
      const char c = text_[at_];
      if (c == '*' || c == '+' || c == '?') {
        ++at_;
        size = capped(size * 2);
      } else if (c == '{') {
        size = capped(size * (repeats() + 1));
      } else {
        return size;
      }
    }
  }
  // The larger count of "{m}", "{m,}" or "{m,n}", the brace taken.
  std::uint64_t repeats() {
    ++at_;
    std::uint64_t largest = 0, value = 0;
    while (at_ < text_.size() && text_[at_] != '}') {
      const char c = text_[at_++];
      if (c >= '0' && c <= '9') {
        value = capped(value * 10 + static_cast<std::uint64_t>(c - '0'));
      } else {
        value = 0;
      }
      largest = value > largest ? value : largest;
    }
    if (at_ < text_.size()) ++at_;
    return largest;
  }
  std::uint64_t atom() {
    const char c = text_[at_++];
    if (c == '(') {
      const std::uint64_t inner = alternation();
      if (at_ < text_.size()) ++at_;  // ")"
      return capped(inner + 1);
    }
    if (c == '\\') {
      if (at_ < text_.size()) ++at_;
      return 1;
    }
    if (c == '[') {
      std::size_t j = at_;
      if (j < text_.size() && text_[j] == '^') ++j;
      if (j < text_.size() && text_[j] == ']') ++j;
      while (j < text_.size() && text_[j] != ']') {
        if (text_[j] == '[' && j + 1 < text_.size() &&
            (text_[j + 1] == ':' || text_[j + 1] == '.' || text_[j + 1] == '=')) {
          const std::size_t close = text_.find(std::string{text_[j + 1], ']'}, j + 2);
          j = close == std::string::npos ? text_.size() : close + 2;
          continue;
        }
        ++j;
      }
      at_ = j < text_.size() ? j + 1 : j;
      return 1;
    }
    return 1;
  }

  const std::string& text_;
  std::size_t at_ = 0;
};

// More than any race name needs, and compiled in milliseconds.
constexpr std::uint64_t kLargestPattern = 4096;

}  // namespace

RacePattern::~RacePattern() {
  if (compiled_) ::regfree(&regex_);
}

Outcome<void> RacePattern::compile(const std::string& pattern) {
  if (compiled_) {
    ::regfree(&regex_);
    compiled_ = false;
  }
  if (hasBackReference(pattern)) {
    return Failure{kExitUsage, "back-references such as \\1 are not taken"};
  }
  if (PatternSize(pattern).measure() > kLargestPattern) {
    return Failure{kExitUsage, "its counted repetitions make it too large"};
  }
  const int failure = ::regcomp(&regex_, pattern.c_str(), REG_EXTENDED | REG_ICASE | REG_NOSUB);
  if (failure != 0) {
    char text[256];
    ::regerror(failure, &regex_, text, sizeof text);
    return Failure{kExitUsage, text};
  }
  compiled_ = true;
  return {};
}

bool RacePattern::matches(const std::string& name) const {
  if (!compiled_) return false;
  if (name.size() <= kLongestNameMatched) {
    return ::regexec(&regex_, name.c_str(), 0, nullptr, 0) == 0;
  }
  // Not cut inside a UTF-8 character.
  std::size_t length = kLongestNameMatched;
  while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
  return ::regexec(&regex_, name.substr(0, length).c_str(), 0, nullptr, 0) == 0;
}

}  // namespace paceward::exchange
