#pragma once
// Runs the real paceward binary under a script, in a fresh folder of its own,
// and reads back what it left: exit status, standard error, snapshots, files.
//
//   ScriptRun run = runScript("shot title\nkey Enter\nshot menu\n", {"--adapter", "cga"},
//                             {{"87.DAT", "T,1,5,87,3,24,10\r\n"}});
//   EXPECT_EQ(run.exitStatus, 2);                      // 2: the script ran out
//   EXPECT_EQ(run.shotLines("menu")[9].substr(0, 5), "PROGR");   // rows are 0-based here
//   EXPECT_EQ(run.stateLine("menu"), "mode=mono2 cursor=1,1 fg=1 bg=0");
//   EXPECT_EQ(run.shotPicture("menu").at(0, 0), 0);    // pixel values as written
//   EXPECT_EQ(run.fileBytes("87.DAT"), "...");         // a year file as the run left it
//
// Each run gets a fresh folder under the temp directory: its "run" subfolder is
// the program's current directory (year files; nothing else is put there) and
// the snapshots go into its "shots" subfolder unless the arguments name --shots
// (a relative --shots is taken from the current directory, as the program does).
// The folder is removed when the last copy of the ScriptRun goes, unless the
// environment sets PACEWARD_KEEP_RUNS (then its path is printed).
//
// A test that must set the folder up beyond plain files (a subfolder, a path
// that names the folder itself) makes it with prepareRun() and then calls
// execute() on it; runScript() does both at once.
//
// Lines of a shot are UTF-8; shotCells() splits a line into its 80 characters.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <sys/types.h>

#include <vector>

// Runs under AddressSanitizer cannot take an address-space limit.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PACEWARD_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PACEWARD_UNDER_ASAN 1
#endif

namespace paceward::e2e {

// A decoded NAME.png: pixel indices and the palette, as stored in the file.
struct ShotPicture {
  int width = 0;
  int height = 0;
  bool indexed = false;  // an 8-bit palette picture
  std::vector<std::uint8_t> indices;
  struct Colour {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Colour&) const = default;
  };
  std::vector<Colour> palette;

  std::uint8_t at(int x, int y) const {
    return indices.at(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x));
  }
};

struct ScriptRun {
  std::filesystem::path folder;     // the run's own folder: nothing else is written here
  std::filesystem::path directory;  // the run's current directory, folder / "run"
  std::filesystem::path shots;      // where its snapshots went
  int exitStatus = -1;              // exit status, or 128 + signal when killed
  // When not 0: the run's address space is limited to this (RLIMIT_AS).
  std::uint64_t addressSpaceLimit = 0;
  std::string standardError;
  std::string standardOutput;

  bool hasShot(const std::string& name) const;
  // The whole NAME.txt.
  std::string shotText(const std::string& name) const;
  // Its 25 grid lines (index 0 is row 1).
  std::vector<std::string> shotLines(const std::string& name) const;
  // Its 26th line, "mode=... cursor=R,C fg=F bg=B".
  std::string stateLine(const std::string& name) const;
  ShotPicture shotPicture(const std::string& name) const;
  // Bytes of a file the run left in its current directory ("" when missing).
  std::string fileBytes(const std::string& name) const;
  bool fileExists(const std::string& name) const;

  // Writes the script beside the current directory and runs paceward --script
  // on it. Runs that take longer than timeoutSeconds are killed (exitStatus 128 + 14).
  void execute(const std::string& script, const std::vector<std::string>& arguments = {},
               int timeoutSeconds = 60);

  std::shared_ptr<void> cleanup;  // removes the folder when the last copy goes
};

// Files put into the folder before the run: name -> bytes.
using StartFiles = std::map<std::string, std::string>;

// A fresh folder with the files in its current directory; nothing runs yet.
ScriptRun prepareRun(const StartFiles& files = {});

// prepareRun(files), then execute(script, arguments, timeoutSeconds).
ScriptRun runScript(const std::string& script, const std::vector<std::string>& arguments = {},
                    const StartFiles& files = {}, int timeoutSeconds = 60);

// Title, run entry for 87, one training run confirmed, back to the menu, then
// the year loaded again.
inline constexpr const char* kAddOneRunAndReload =
    "key Space\n"
    "type A\ntype 87\nkey Enter\n"
    "type t\nkey Enter\ntype 3\nkey Enter\ntype 20\nkey Enter\n"
    "type 6\nkey Enter\ntype 45\nkey Enter\ntype 0\nkey Enter\n"
    "type C\ntype R\n"
    "type Y\ntype 87\nkey Enter\n"
    "shot loaded\n";

// The 80 characters of one grid line, each as a UTF-8 string.
std::vector<std::string> shotCells(const std::string& line);

// The names directly inside a folder.
std::set<std::string> namesIn(const std::filesystem::path& folder);

// Reads a PNG file; width 0 when it cannot be read.
ShotPicture readPicture(const std::filesystem::path& file);

// Starts paceward in `directory` with these arguments after its name, its
// standard input and output on /dev/null and its standard error in
// `errorFile` (/dev/null when empty), under `environment` when given
// (NAME=value each) and this process's otherwise. An alarm ends it after 60 s
// should it hang. The caller waits for it with waitForProgram.
pid_t startProgram(const std::filesystem::path& directory,
                   const std::vector<std::string>& arguments,
                   const std::filesystem::path& errorFile = {},
                   const std::vector<std::string>* environment = nullptr);

// The program's exit status, or 128 and the signal that ended it.
int waitForProgram(pid_t child);

// What a run of a subcommand (import, export) left.
struct CommandRun {
  int exitStatus = -1;  // or 128 + signal
  std::string standardOutput;
  std::string standardError;
};

struct CommandSetting {
  std::uint64_t addressSpaceLimit = 0;  // RLIMIT_AS when not 0 (`ulimit -v`)
  int timeoutSeconds = 60;              // then killed by an alarm (128 + 14)
  // Standard output goes to this file as it is (a device, say) instead of
  // being captured; "-" closes it.
  std::string standardOutputPath;
};

// Runs paceward with the arguments in `directory`, standard input on
// /dev/null, standard output and error captured in files of `scratch`.
CommandRun runCommand(const std::filesystem::path& directory, const std::filesystem::path& scratch,
                      const std::vector<std::string>& arguments,
                      const CommandSetting& setting = {});

}  // namespace paceward::e2e
