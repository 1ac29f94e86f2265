#include "hosts/common/HostOptions.h"

namespace paceward {

namespace {

bool takeValue(const std::vector<std::string>& arguments, std::size_t& index, std::string& value,
               std::string& error) {
  if (index + 1 >= arguments.size() || arguments[index + 1].empty()) {
    error = "option " + arguments[index] + " needs a value";
    return false;
  }
  value = arguments[++index];
  return true;
}

}  // namespace

std::optional<HostOptions> parseHostOptions(const std::vector<std::string>& arguments,
                                            std::string& error) {
  HostOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    std::string value;
    if (argument == "--script") {
      if (!takeValue(arguments, i, value, error)) return std::nullopt;
      options.scriptPath = value;
    } else if (argument == "--shots") {
      if (!takeValue(arguments, i, value, error)) return std::nullopt;
      options.shotsDirectory = value;
    } else if (argument == "--adapter") {
      if (!takeValue(arguments, i, value, error)) return std::nullopt;
      if (value == "ega") {
        options.adapter = Adapter::Ega;
      } else if (value == "cga") {
        options.adapter = Adapter::Cga;
      } else if (value == "mda") {
        options.adapter = Adapter::Mda;
      } else {
        error = "unknown adapter '" + value + "' (ega, cga or mda)";
        return std::nullopt;
      }
    } else if (argument == "--no-mouse") {
      options.mousePresent = false;
    } else if (argument == "--no-sound") {
      options.soundOn = false;
    } else if (argument == "--fullscreen") {
      options.fullscreen = true;
    } else if (argument == "--help" || argument == "-h") {
      options.showHelp = true;
    } else if (argument == "--version") {
      options.showVersion = true;
    } else {
      error = "unknown option '" + argument + "'";
      return std::nullopt;
    }
  }
  return options;
}

std::string hostUsage() {
  return "usage: paceward [--adapter ega|cga|mda] [--no-mouse] [--no-sound] [--fullscreen]\n"
         "       paceward --script FILE [--shots DIR] [--adapter ega|cga|mda] [--no-mouse]\n"
         "\n"
         "  --script FILE   run without a window, keys, mouse and clock from FILE (- for stdin)\n"
         "  --shots DIR     where the script's snapshots go (default: the current directory)\n"
         "  --adapter A     the display adapter: ega (default), cga or mda\n"
         "  --no-mouse      run as if no mouse driver were installed\n"
         "  --no-sound      keep the bell silent\n"
         "  --fullscreen    start the window full-screen\n"
         "  --help          show this text\n"
         "  --version       show the version\n";
}

}  // namespace paceward
