#pragma once
// Runs the built program on a script in a fresh directory of its own, and
// reads back what it left: snapshots, year files, the exit status.

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace yearfiles_test {

namespace fs = std::filesystem;

// A temporary area: <root>/work is the program's current directory, <root>/shots
// its snapshot folder, so <root> shows anything written outside the work area.
class ScriptedRun {
 public:
  ScriptedRun() {
    std::string pattern = (fs::temp_directory_path() / "paceward-yearfiles-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    fs::create_directory(work());
  }
  ~ScriptedRun() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  ScriptedRun(const ScriptedRun&) = delete;
  ScriptedRun& operator=(const ScriptedRun&) = delete;

  fs::path root() const { return root_; }
  fs::path work() const { return root_ / "work"; }
  fs::path shots() const { return root_ / "shots"; }

  void writeFile(const std::string& name, const std::string& bytes) const {
    std::ofstream out(work() / name, std::ios::binary);
    out << bytes;
  }
  std::string readFile(const std::string& name) const {
    std::ifstream in(work() / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool exists(const std::string& name) const { return fs::exists(work() / name); }

  // Names directly inside a directory.
  static std::set<std::string> entriesOf(const fs::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
      names.insert(entry.path().filename().string());
    return names;
  }

  // Runs the program on the script lines; returns its exit status.
  int run(const std::vector<std::string>& lines, const std::vector<std::string>& options = {}) {
    const fs::path script = root_ / "script.txt";
    {
      std::ofstream out(script);
      for (const auto& line : lines) out << line << '\n';
    }
    std::vector<std::string> arguments{PACEWARD_BINARY, "--script", script.string(), "--shots",
                                       shots().string()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const std::string errors = (root_ / "stderr.txt").string();

    const pid_t child = fork();
    if (child == 0) {
      if (chdir(work().c_str()) != 0) _exit(120);
      if (freopen(errors.c_str(), "w", stderr) == nullptr) _exit(121);
      if (freopen("/dev/null", "w", stdout) == nullptr) _exit(122);
      std::vector<char*> argv;
      for (auto& argument : arguments) argv.push_back(argument.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(123);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // The 25 text rows of a snapshot (1-based row r is element r - 1).
  std::vector<std::string> textShot(const std::string& name) const {
    std::ifstream in(shots() / (name + ".txt"));
    std::vector<std::string> rows;
    std::string line;
    while (rows.size() < 25 && std::getline(in, line)) rows.push_back(line);
    if (rows.size() != 25) ADD_FAILURE() << "snapshot " << name << " missing or short";
    rows.resize(25);
    return rows;
  }

  // The picture of a snapshot as RGB triples, 640 x 200.
  std::vector<unsigned char> pictureShot(const std::string& name) const {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    const std::string path = (shots() / (name + ".png")).string();
    std::vector<unsigned char> pixels;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
      ADD_FAILURE() << "picture " << name << " unreadable";
      return pixels;
    }
    image.format = PNG_FORMAT_RGB;
    pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
      ADD_FAILURE() << "picture " << name << " undecodable";
    }
    return pixels;
  }

 private:
  fs::path root_;
};

// Text from a 1-based column of a snapshot row.
inline std::string fromColumn(const std::string& row, int column, std::size_t length) {
  const auto start = static_cast<std::size_t>(column - 1);
  return start < row.size() ? row.substr(start, length) : std::string();
}

// Script lines that type a value and Enter.
inline void typeLine(std::vector<std::string>& script, const std::string& text) {
  script.push_back("type " + text);
  script.push_back("key Enter");
}

}  // namespace yearfiles_test
