#pragma once
// Test names for table rows whose text is the case: the text spelled out in
// letters, digits and underscores, so that ctest lists the same readable name
// in every build (a blank is "_", a sign its English name).

#include <cstdio>
#include <string>
#include <string_view>

namespace paceward::testing {

inline std::string nameFromText(std::string_view text) {
  if (text.empty()) return "Empty";
  std::string name;
  for (char c : text) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      name += c;
      continue;
    }
    switch (c) {
      case ' ': name += '_'; break;
      case '\t': name += "Tab"; break;
      case '\n': name += "Lf"; break;
      case '\r': name += "Cr"; break;
      case '-': name += "Minus"; break;
      case '+': name += "Plus"; break;
      case '.': name += "Point"; break;
      case ',': name += "Comma"; break;
      case ':': name += "Colon"; break;
      case '/': name += "Slash"; break;
      case '\\': name += "Backslash"; break;
      case '"': name += "Quote"; break;
      case '&': name += "Amp"; break;
      case '%': name += "Percent"; break;
      case '#': name += "Hash"; break;
      case '!': name += "Bang"; break;
      default: {
        char code[8];
        std::snprintf(code, sizeof code, "X%02X", static_cast<unsigned char>(c));
        name += code;
      }
    }
  }
  return name;
}

// A real as %g writes it, spelled out the same way ("-0.25" is "Minus0Point25").
inline std::string nameFromReal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return nameFromText(text);
}

}  // namespace paceward::testing
