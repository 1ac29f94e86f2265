// The command line both hosts share: parsing it, and the usage text.

#include "hosts/common/HostOptions.h"

#include <CLI/CLI.hpp>
#include <map>

namespace paceward {

namespace {

// A value that is there: "--shots ''" is no directory.
const CLI::Validator kNotEmpty(
    [](const std::string& value) {
      // The parser takes a non-empty result as its error message and an empty one as acceptance,
      // so the two branches must stay this way round.
      return value.empty() ? std::string("needs a value") : std::string();
    },
    "", "not empty");

}  // namespace

void addHostOptions(CLI::App& app, HostOptions& options) {
  // An option given twice takes its last value, as it always has.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.add_option("--script", options.scriptPath,
                 "run without a window, keys, mouse and clock from FILE (- for stdin)")
      ->type_name("FILE")
      ->check(kNotEmpty);
  app.add_option("--shots", options.shotsDirectory,
                 "where the script's snapshots go (default: the current directory)")
      ->type_name("DIR")
      ->check(kNotEmpty);
  app.add_option_function<std::string>(
         "--adapter",
         [&options](const std::string& name) {
           static const std::map<std::string, Adapter> kAdapters = {
               {"ega", Adapter::Ega}, {"cga", Adapter::Cga}, {"mda", Adapter::Mda}};
           options.adapter = kAdapters.at(name);
         },
         "the display adapter: ega (default), cga or mda")
      ->type_name("A")
      ->check(CLI::IsMember({"ega", "cga", "mda"}).description(""));
  app.add_flag_callback(
      "--no-mouse", [&options] { options.mousePresent = false; },
      "run as if no mouse driver were installed");
  app.add_flag_callback(
      "--no-sound", [&options] { options.soundOn = false; }, "keep the bell silent");
  app.add_flag("--fullscreen", options.fullscreen, "start the window full-screen");
  app.add_flag("--version", options.showVersion, "show the version");
  app.add_option("YEARFILE", options.yearFile,
                 "start in this year file's folder with its year loaded (87.DAT or a path to one)")
      ->type_name("YEARFILE")
      ->check(kNotEmpty);
}

exchange::Outcome<HostOptions> parseHostOptions(const std::vector<std::string>& arguments) {
  HostOptions options;
  CLI::App app("PACEWARD", "paceward");
  app.set_help_flag();
  app.add_flag("--help,-h", options.showHelp, "show this text");
  addHostOptions(app, options);
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& failure) {
    return exchange::Failure{kExitUsage, failure.what()};
  }
  return options;
}

}  // namespace paceward
