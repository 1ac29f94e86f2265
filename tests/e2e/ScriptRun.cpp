// Runs the real program under a script in a scratch folder, and reads the pictures it leaves.

#include "ScriptRun.h"

#include <fcntl.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "../TextLines.h"

namespace paceward::e2e {

namespace {

// A file that cannot be opened reads as an empty string, so a shot that was never taken has empty
// text. Binary mode keeps line ends such as CR LF as they are.
std::string readWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void writeWhole(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::filesystem::path makeRunFolder() {
  // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string,
  // and afterwards it holds the real path.
  std::string pattern = (std::filesystem::temp_directory_path() / "paceward-e2e-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a run folder");
  return pattern;
}

// Plain data only in this frame: libpng leaves it by longjmp on a failure.
bool decodePng(std::FILE* in, ShotPicture* picture) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  // A libpng failure after this point comes back here with a non-zero value. The picture may be
  // half filled by then; readPicture resets it.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, in);
  // Packing spreads pixels of 1, 2 or 4 bits to one byte each: a one-bit row 640 pixels wide grows
  // from 80 bytes to 640, which the row length test below relies on.
  png_read_png(png, info, PNG_TRANSFORM_PACKING, nullptr);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  picture->indexed =
      png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE && png_get_bit_depth(png, info) == 8;
  png_bytepp rows = png_get_rows(png, info);
  const std::size_t rowBytes = png_get_rowbytes(png, info);
  // Only one byte per pixel can be taken as an index. An RGB row has three times as many bytes as
  // pixels, so indices stays empty and readPicture reports the file as unreadable.
  if (rowBytes == width) {
    picture->indices.resize(static_cast<std::size_t>(width) * height);
    for (png_uint_32 y = 0; y < height; ++y) {
      for (png_uint_32 x = 0; x < width; ++x) {
        picture->indices[static_cast<std::size_t>(y) * width + x] = rows[y][x];
      }
    }
  }
  png_colorp palette = nullptr;
  int paletteSize = 0;
  // The palette memory belongs to info, so the colours are copied out before the structures are
  // destroyed.
  if (png_get_PLTE(png, info, &palette, &paletteSize) != 0) {
    picture->palette.resize(static_cast<std::size_t>(paletteSize));
    for (int i = 0; i < paletteSize; ++i) {
      picture->palette[static_cast<std::size_t>(i)] = {palette[i].red, palette[i].green,
                                                       palette[i].blue};
    }
  }
  picture->width = static_cast<int>(width);
  picture->height = static_cast<int>(height);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

ShotPicture readPicture(const std::filesystem::path& file) {
  ShotPicture picture;
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (in == nullptr) return picture;
  if (!decodePng(in, &picture) || picture.indices.empty()) picture = ShotPicture{};
  std::fclose(in);
  return picture;
}

std::vector<std::string> shotCells(const std::string& line) { return testing::charactersOf(line); }

std::set<std::string> namesIn(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

bool ScriptRun::hasShot(const std::string& name) const {
  // Only the text snapshot counts here; the PNG of the same name is not looked at.
  return std::filesystem::exists(shots / (name + ".txt"));
}

std::string ScriptRun::shotText(const std::string& name) const {
  return readWhole(shots / (name + ".txt"));
}

std::vector<std::string> ScriptRun::shotLines(const std::string& name) const {
  std::vector<std::string> lines = testing::linesOf(shotText(name));
  // Exactly 25 lines come back: the state line and whatever follows are cut off, and a short or
  // absent shot is padded with empty lines, so indices 0 to 24 can be used unchecked.
  lines.resize(25);
  return lines;
}

std::string ScriptRun::stateLine(const std::string& name) const {
  std::vector<std::string> lines = testing::linesOf(shotText(name));
  return lines.size() > 25 ? lines[25] : std::string{};
}

ShotPicture ScriptRun::shotPicture(const std::string& name) const {
  return readPicture(shots / (name + ".png"));
}

std::string ScriptRun::fileBytes(const std::string& name) const {
  return readWhole(directory / name);
}

bool ScriptRun::fileExists(const std::string& name) const {
  return std::filesystem::exists(directory / name);
}

ScriptRun prepareRun(const StartFiles& files) {
  ScriptRun run;
  // The current directory holds only what the test and the program put there;
  // the script, the captured output and the shots sit beside it.
  run.folder = makeRunFolder();
  run.directory = run.folder / "run";
  std::filesystem::create_directory(run.directory);
  const bool keep = std::getenv("PACEWARD_KEEP_RUNS") != nullptr;
  // The pointer is null, but a shared_ptr given a deleter still calls it when the last copy goes.
  // It is set before the start files are written, so a failed write removes the folder too.
  run.cleanup = std::shared_ptr<void>(nullptr, [folder = run.folder, keep](void*) {
    std::error_code ignored;
    if (keep) {
      std::fprintf(stderr, "kept run folder %s\n", folder.c_str());
    } else {
      std::filesystem::remove_all(folder, ignored);
    }
  });
  for (const auto& [name, bytes] : files) writeWhole(run.directory / name, bytes);
  return run;
}

ScriptRun runScript(const std::string& script, const std::vector<std::string>& arguments,
                    const StartFiles& files, int timeoutSeconds) {
  ScriptRun run = prepareRun(files);
  run.execute(script, arguments, timeoutSeconds);
  return run;
}

void ScriptRun::execute(const std::string& script, const std::vector<std::string>& arguments,
                        int timeoutSeconds) {
  const std::filesystem::path scriptFile = folder / "script.txt";
  writeWhole(scriptFile, script);
  const std::filesystem::path outFile = folder / "stdout.txt";
  const std::filesystem::path errFile = folder / "stderr.txt";

  std::vector<std::string> argv = {PACEWARD_BINARY, "--script", scriptFile.string()};
  bool namesShots = false;
  for (const std::string& argument : arguments) namesShots = namesShots || argument == "--shots";
  if (!namesShots) {
    shots = folder / "shots";
    argv.insert(argv.end(), {"--shots", shots.string()});
  }
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
    if (arguments[i] == "--shots") {
      shots = arguments[i + 1];
      if (shots.is_relative()) shots = directory / shots;
    }
  }
  std::vector<char*> pointers;
  pointers.reserve(argv.size() + 1);
  for (std::string& argument : argv) pointers.push_back(argument.data());
  pointers.push_back(nullptr);

  // Everything the child needs is made before the fork.
  const std::string directoryText = directory.string();
  const std::string outText = outFile.string();
  const std::string errText = errFile.string();
  const std::uint64_t limit = addressSpaceLimit;
  pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("cannot start paceward");
  if (child == 0) {
    int out = ::open(outText.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = ::open(errText.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int none = ::open("/dev/null", O_RDONLY);
    if (out < 0 || err < 0 || none < 0 || ::chdir(directoryText.c_str()) != 0) ::_exit(127);
    ::dup2(none, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (limit != 0) {
      const struct rlimit bound { static_cast<rlim_t>(limit), static_cast<rlim_t>(limit) };
      if (::setrlimit(RLIMIT_AS, &bound) != 0) ::_exit(127);
    }
    ::alarm(static_cast<unsigned>(timeoutSeconds));  // a run that hangs is killed
    ::execv(pointers[0], pointers.data());
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
  }
  exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  standardOutput = readWhole(outFile);
  standardError = readWhole(errFile);
}

pid_t startProgram(const std::filesystem::path& directory,
                   const std::vector<std::string>& arguments,
                   const std::filesystem::path& errorFile,
                   const std::vector<std::string>* environment) {
  // Everything the child needs is made before the fork.
  const std::string directoryText = directory.string();
  const std::string errorText = errorFile.empty() ? "/dev/null" : errorFile.string();
  std::vector<char*> argv = {const_cast<char*>(PACEWARD_BINARY)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> variables;
  // A given list replaces the whole environment, so an empty one starts the program with no
  // variables, while a null pointer lets it inherit this process's.
  if (environment) {
    for (const std::string& setting : *environment) {
      variables.push_back(const_cast<char*>(setting.c_str()));
    }
    variables.push_back(nullptr);
  }
  const pid_t child = ::fork();
  if (child == 0) {
    const int none = ::open("/dev/null", O_RDWR);
    // Opened before chdir, so a relative errorFile is taken from the test's current directory, not
    // from the program's.
    const int error = ::open(errorText.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (none < 0 || error < 0 || ::chdir(directoryText.c_str()) != 0) ::_exit(127);
    ::dup2(none, 0);
    ::dup2(none, 1);
    ::dup2(error, 2);
    ::alarm(60);
    if (environment) {
      ::execve(PACEWARD_BINARY, argv.data(), variables.data());
    } else {
      ::execv(PACEWARD_BINARY, argv.data());
    }
    ::_exit(127);
  }
  // Returned while the program may still be running. The value is fork's own, so -1 means no child
  // was started, where execute throws instead.
  return child;
}

int waitForProgram(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

CommandRun runCommand(const std::filesystem::path& directory, const std::filesystem::path& scratch,
                      const std::vector<std::string>& arguments, const CommandSetting& setting) {
  const std::string directoryText = directory.string();
  const std::string outText = setting.standardOutputPath.empty()
                                  ? (scratch / "command-stdout").string()
                                  : setting.standardOutputPath;
  const bool closeOut = outText == "-";
  const std::string errText = (scratch / "command-stderr").string();
  std::vector<char*> argv = {const_cast<char*>(PACEWARD_BINARY)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const std::uint64_t limit = setting.addressSpaceLimit;
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("cannot start paceward");
  if (child == 0) {
    const int none = ::open("/dev/null", O_RDONLY);
    const int err = ::open(errText.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (none < 0 || err < 0 || ::chdir(directoryText.c_str()) != 0) ::_exit(127);
    if (closeOut) {
      ::close(1);
    } else {
      const int out = ::open(outText.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0) ::_exit(127);
      ::dup2(out, 1);
    }
    ::dup2(none, 0);
    ::dup2(err, 2);
    if (limit != 0) {
      const struct rlimit bound { static_cast<rlim_t>(limit), static_cast<rlim_t>(limit) };
      if (::setrlimit(RLIMIT_AS, &bound) != 0) ::_exit(127);
    }
    ::alarm(static_cast<unsigned>(setting.timeoutSeconds));
    ::execv(PACEWARD_BINARY, argv.data());
    ::_exit(127);
  }
  CommandRun run;
  run.exitStatus = waitForProgram(child);
  if (setting.standardOutputPath.empty()) run.standardOutput = readWhole(outText);
  run.standardError = readWhole(errText);
  return run;
}

}  // namespace paceward::e2e
