#pragma once
// Reading the text a snapshot holds: its lines, and the characters of a UTF-8 line.

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

namespace paceward::testing {

inline std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Each character of a UTF-8 line as its own string.
inline std::vector<std::string> charactersOf(const std::string& line) {
  std::vector<std::string> characters;
  for (std::size_t i = 0; i < line.size();) {
    auto lead = static_cast<unsigned char>(line[i]);
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    characters.push_back(line.substr(i, length));
    i += length;
  }
  return characters;
}

}  // namespace paceward::testing
