// DOS file names: which texts are names, and matching names and wildcards without regard to case.
#include <string_view>
#include <utility>

#include "platform/FileSystem.h"
#include "platform/HostFiles.h"

namespace paceward {

namespace {

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// DOS wildcards on one part of a name: * takes the rest, ? any one character.
bool matchPart(std::string_view pattern, std::string_view text) {
  std::size_t p = 0, t = 0;
  std::size_t starPattern = std::string_view::npos, starText = 0;
  while (t < text.size()) {
    if (p < pattern.size() &&
        (pattern[p] == '?' || upperAscii(pattern[p]) == upperAscii(text[t]))) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starPattern = p++;
      starText = t;
    } else if (starPattern != std::string_view::npos) {
      p = starPattern + 1;
      t = ++starText;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '?')) ++p;
  return p == pattern.size();
}

std::pair<std::string_view, std::string_view> splitAtLastPoint(std::string_view name) {
  const std::size_t point = name.rfind('.');
  if (point == std::string_view::npos) return {name, std::string_view{}};
  return {name.substr(0, point), name.substr(point + 1)};
}

}  // namespace

namespace hostfiles {

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upperAscii(a[i]) != upperAscii(b[i])) return false;
  }
  return true;
}

bool matchesDosPattern(std::string_view pattern, std::string_view name) {
  const auto [patternBase, patternExtension] = splitAtLastPoint(pattern);
  const auto [base, extension] = splitAtLastPoint(name);
  return matchPart(patternBase, base) && matchPart(patternExtension, extension);
}

}  // namespace hostfiles

namespace {

bool isDeviceName(std::string_view base) {
  static constexpr std::string_view kDevices[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2",
                                                  "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};
  for (std::string_view device : kDevices) {
    if (hostfiles::equalIgnoringCase(base, device)) return true;
  }
  return false;
}

}  // namespace

// A plain DOS name of the current directory: no drive, no path, no device,
// at most one point, a name part before it, and only characters DOS names
// hold. Blanks and characters above 127 are refused too, so that a name
// means the same file here as on the PC. A name part longer than eight
// characters is kept as typed.
bool isValidDosFileName(std::string_view name) {
  if (name.empty()) return false;
  static constexpr std::string_view kForbidden = "\"*+,/:;<=>?[\\]| ";
  for (char c : name) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || code >= 127) return false;
    if (kForbidden.find(c) != std::string_view::npos) return false;
  }
  const std::size_t point = name.find('.');
  if (point != std::string_view::npos && name.find('.', point + 1) != std::string_view::npos) {
    return false;
  }
  const std::string_view base = name.substr(0, point);
  if (base.empty()) return false;
  return !isDeviceName(base);
}

}  // namespace paceward
