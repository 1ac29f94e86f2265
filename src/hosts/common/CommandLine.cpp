// The command line: the program in its window or under a script, and its import and export.

#include "hosts/common/CommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <exception>
#include <map>
#include <new>
#include <sstream>
#include <string>

#include "exchange/Export.h"
#include "exchange/ImportFormats.h"
#include "exchange/YearFiles.h"
#include "hosts/common/Complaint.h"
#include "log/TrainingLog.h"
#include "platform/ExitStatus.h"
#include "platform/PathText.h"

namespace paceward {

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  CLI::App app(
      "PACEWARD, a training log for runners: with no subcommand, the program in its window "
      "(or run by a script)",
      "paceward");
  app.set_help_flag("--help,-h", "show this text");
  addHostOptions(app, line.host);
  app.require_subcommand(0, 1);

  // Subcommands take the defaults set now: a repeated option takes its last value.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  CLI::App* import =
      app.add_subcommand("import", "add the runs of exports and activity files (" +
                                       exchange::formatsListed() + ") to the year files");
  import->set_help_flag("--help,-h", "show this text");
  import
      ->add_option("FILE", line.importFiles,
                   "an export or activity file, known by its content, or a zip, gzip file or "
                   "folder of them")
      ->required()
      ->type_name("FILE");
  import
      ->add_option("--dir", line.import.directory,
                   "where the year files are (default: the current directory)")
      ->type_name("DIR");
  std::string units;
  import->add_option("--units", units, exchange::unitsHelp())
      ->type_name("km|mi")
      ->check(CLI::IsMember({"km", "mi"}).description(""));
  import
      ->add_option("--races", line.import.racePattern,
                   "runs whose name matches this extended regular expression (any case) are races")
      ->type_name("PATTERN");
  import
      ->add_option(
          "--tz", line.import.timeZone,
          "the time zone for times given in UTC (default: the machine's), e.g. Europe/Berlin")
      ->type_name("ZONE");
  import->add_flag("--dry-run", line.import.dryRun,
                   "print the lines it would add and write nothing");
  import->add_flag("--keep-close", line.import.keepClose,
                   "add a run close to one already there (the same date, miles and time within "
                   "2%) all the same");
  import->add_flag("--combine-days", line.import.combineDays,
                   "in a year past the " + std::to_string(kYearCapacity) +
                       " runs a year file holds, put each day's training runs on one line");

  CLI::App* exporting = app.add_subcommand(
      "export", "write every run of the year files as one CSV (to standard output or --output)");
  exporting->set_help_flag("--help,-h", "show this text");
  exporting
      ->add_option("YEARFILE", line.exportFiles,
                   "a year file such as 87.DAT (default: every year file of the directory, in "
                   "year order)")
      ->type_name("YEARFILE");
  exporting
      ->add_option("--dir", line.exportDirectory,
                   "where the year files are (default: the current directory)")
      ->type_name("DIR");
  exporting
      ->add_option("--output", line.exportOutput,
                   "write the CSV to FILE, replacing it whole (- for standard output)")
      ->type_name("FILE");

  // "--races=" with nothing after the "=" would take the next argument as its
  // value (a file name as the pattern): it is a usage error of its own.
  for (const std::string& argument : arguments) {
    if (argument == "--") break;
    if (argument.size() > 3 && argument.compare(0, 2, "--") == 0 && argument.back() == '=' &&
        argument.find('=') == argument.size() - 1) {
      line.standardError = "paceward: " + printableText(argument.substr(0, argument.size() - 1)) +
                           " needs a value after the =\nRun with --help for more information.\n";
      line.exitStatus = kExitUsage;
      return line;
    }
  }
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& failure) {
    std::ostringstream out;
    std::ostringstream err;
    const int code = app.exit(failure, out, err);
    line.standardOutput = out.str();
    // The parser repeats what was typed: control bytes in it are shown escaped.
    line.standardError = err.str().empty() ? "" : "paceward: " + printableLines(err.str());
    line.exitStatus = code == 0 ? 0 : kExitUsage;
    return line;
  }
  // The program's own options say nothing to import or export.
  if (import->parsed() || exporting->parsed()) {
    if (line.host.yearFile) {
      line.standardError = "paceward: " + printableText(*line.host.yearFile) + " comes before " +
                           (import->parsed() ? "import" : "export") +
                           ": a year file to start with is for the program alone\n"
                           "Run with --help for more information.\n";
      line.exitStatus = kExitUsage;
      return line;
    }
    for (const char* name : {"--script", "--shots", "--adapter", "--no-mouse", "--no-sound",
                             "--fullscreen", "--version"}) {
      if (app.count(name) == 0) continue;
      line.standardError =
          std::string("paceward: ") + name + " is an option of the program, not of " +
          (import->parsed() ? "import" : "export") + "\nRun with --help for more information.\n";
      line.exitStatus = kExitUsage;
      return line;
    }
  }
  if (import->parsed()) {
    line.command = CommandLine::Command::Import;
    if (units == "km") line.import.units = exchange::DistanceUnit::Kilometres;
    if (units == "mi") line.import.units = exchange::DistanceUnit::Miles;
  } else if (exporting->parsed()) {
    line.command = CommandLine::Command::Export;
  }
  return line;
}

namespace {

// Writes everything and flushes: false when any of it did not reach the
// stream (a full disk, a closed standard output).
bool putAll(std::FILE* stream, const std::string& text) {
  const std::size_t put = std::fwrite(text.data(), 1, text.size(), stream);
  return std::fflush(stream) == 0 && put == text.size() && !std::ferror(stream);
}

int runImport(const CommandLine& command, std::FILE* out, std::FILE* err) {
  const exchange::ImportOutcome outcome =
      exchange::importPaths(command.importFiles, command.import);
  std::fputs(printableLines(outcome.messages).c_str(), err);
  // Sports and names come from the files: shown like the messages.
  if (!putAll(out, printableLines(outcome.report))) {
    std::fputs("paceward import: writing the report failed\n", err);
    return exchange::gravestStatus(outcome.status, kExitIoError);
  }
  return outcome.status;
}

int runExport(const CommandLine& command, std::FILE* out, std::FILE* err) {
  // "-" and /dev/stdout are standard output, whatever it is.
  const bool toStandardOutput = !command.exportOutput || *command.exportOutput == "-" ||
                                *command.exportOutput == "/dev/stdout";
  if (!toStandardOutput) {
    // A year file is only ever appended to: the CSV never takes its place.
    if (exchange::yearOfFileName(fileNameOf(*command.exportOutput))) {
      std::fprintf(err, "paceward export: --output %s would replace a year file; nothing written\n",
                   printableText(*command.exportOutput).c_str());
      return kExitUsage;
    }
  }
  const exchange::ExportOutcome outcome =
      exchange::exportYearFiles(command.exportDirectory, command.exportFiles);
  std::fputs(printableLines(outcome.messages).c_str(), err);
  if (toStandardOutput) {
    if (!putAll(out, outcome.csv)) {
      std::fputs("paceward export: writing the CSV failed\n", err);
      return exchange::gravestStatus(outcome.status, kExitIoError);
    }
    return outcome.status;
  }
  const exchange::Outcome<void> written =
      exchange::writeOutputFile(*command.exportOutput, outcome.csv);
  if (!written) {
    std::fputs((printableText(written.failure().message) + "\n").c_str(), err);
    return exchange::gravestStatus(outcome.status, written.failure().status);
  }
  return outcome.status;
}

}  // namespace

int runExchangeCommand(const CommandLine& command, std::FILE* out, std::FILE* err) {
  const char* name = command.command == CommandLine::Command::Import ? "import" : "export";
  int status;
  try {
    status = command.command == CommandLine::Command::Import ? runImport(command, out, err)
                                                             : runExport(command, out, err);
  } catch (const std::bad_alloc&) {
    std::fprintf(err, "paceward %s: out of memory; stopped\n", name);
    return kExitSoftware;
  } catch (const std::exception& failure) {
    std::fprintf(err, "paceward %s: stopped by an internal failure (%s)\n", name,
                 printableText(failure.what()).c_str());
    return kExitSoftware;
  } catch (...) {
    std::fprintf(err, "paceward %s: stopped by an internal failure\n", name);
    return kExitSoftware;
  }
  return status;
}

}  // namespace paceward
