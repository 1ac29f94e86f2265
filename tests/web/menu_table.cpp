// Prints the main menu's table of choices as JSON, one object a choice in
// screen order: its text, letter, row and order. The page's tests cannot
// call the program's C++, so their harness reads the table from here.

#include <cstdio>
#include <string>
#include <string_view>

#include "shell/MenuChoices.h"

namespace {

std::string jsonString(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

int main() {
  std::string out = "[\n";
  bool first = true;
  for (const paceward::MenuChoice& choice : paceward::menuChoices()) {
    if (!first) out += ",\n";
    first = false;
    out += "  {\"text\": " + jsonString(choice.text) +
           ", \"letter\": " + jsonString(std::string(1, choice.letter)) +
           ", \"row\": " + std::to_string(choice.row) +
           ", \"order\": " + std::to_string(choice.order) + "}";
  }
  out += "\n]\n";
  std::fputs(out.c_str(), stdout);
  return 0;
}
