// The web page's side of the machine: the folder stored, the picture shown, the page's input taken.

#include "hosts/web/WebMachineHost.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "exchange/Import.h"
#include "exchange/Zip.h"
#include "hosts/web/WebInputKind.h"
#include "platform/BasicError.h"
#include "platform/CodePage437.h"
#include "platform/Keys.h"
#include "platform/Palette.h"
#include "screen/Keyboard.h"

namespace paceward {

// The page's side of each call lives in PageScript.js (PacewardPage).
// clang-format off
EM_JS(int, pageFolderChanged, (), { return PacewardPage.folderChanged() ? 1 : 0; });
EM_ASYNC_JS(void, pageSaveChangedFolder, (), {
  await PacewardPage.saveChangedFolder();
});
EM_ASYNC_JS(void, pageWaitForInput, (int timeoutMilliseconds), {
  await PacewardPage.waitForInput(timeoutMilliseconds);
});
EM_JS(int, pageNextInput, (int* fields), {
  return PacewardPage.nextInput(fields);
});
EM_JS(int, pageCanvasWidth, (), { return PacewardPage.canvasWidth(); });
EM_JS(int, pageCanvasHeight, (), { return PacewardPage.canvasHeight(); });
EM_JS(void, pageShowPicture, (const std::uint32_t* rgba, int width, int height,
                              const std::uint8_t* indices, const std::uint8_t* palette, int paletteSize), {
  PacewardPage.showPicture(rgba, width, height, indices, palette, paletteSize);
});
EM_JS(int, pageImportName, (char* buffer, int size), {
  return PacewardPage.importName(buffer, size);
});
EM_JS(void, pageFinishImport, (const char* refusal), {
  PacewardPage.finishImport(refusal ? UTF8ToString(refusal) : "");
});
EM_JS(void, pageBell, (), { PacewardPage.bell(); });
EM_JS(double, pageImportSize, (), { return PacewardPage.importSize(); });
// The file's bytes [offset, offset + length) into the buffer: 1, or 0 when
// they cannot be read. The file stays in the browser: an export of
// gigabytes is read a part at a time.
EM_ASYNC_JS(int, pageImportRead, (double offset, double length, char* buffer), {
  return await PacewardPage.importRead(offset, length, buffer);
});
// 0 while the runner has not said the unit of a Garmin export, 1 km, 2 miles.
EM_JS(int, pageImportUnits, (), { return PacewardPage.importUnits(); });
// 1 when the runner chose to have each day's training runs on one line in a
// year too full for its runs.
EM_JS(int, pageImportCombineDays, (), { return PacewardPage.importCombineDays(); });
// unitNeededBy: what needed a unit the runner has not chosen ("a Garmin
// export"), empty otherwise.
EM_JS(void, pageFinishExchange,
      (int status, const char* report, const char* messages, int combiningWouldFit,
       const char* unitNeededBy), {
  PacewardPage.finishExchange(status, UTF8ToString(report), UTF8ToString(messages), combiningWouldFit !== 0,
    UTF8ToString(unitNeededBy));
});
EM_JS(double, pageLocalTimeMilliseconds, (), {
  const now = new Date();
  return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 1000 + now.getMilliseconds();
});
// clang-format on

namespace {

// A name ending in .DAT is a year file to join the folder as it is; any
// other file is an export or an activity file, known by its content.
bool namesAYearFile(std::string_view name) {
  constexpr std::string_view kExtension = ".DAT";
  return name.size() > kExtension.size() &&
         upperCase(name.substr(name.size() - kExtension.size())) == upperCase(kExtension);
}

// The file being imported, read from the page a part at a time.
class PageFile final : public exchange::ByteSource {
 public:
  PageFile() : size_(static_cast<std::uint64_t>(pageImportSize())) {}
  std::uint64_t size() const override { return size_; }
  bool read(std::uint64_t offset, std::size_t length, std::string& into) override {
    if (offset > size_ || length > size_ - offset) return false;
    into.resize(length);
    return pageImportRead(static_cast<double>(offset), static_cast<double>(length), into.data()) !=
           0;
  }

 private:
  std::uint64_t size_;
};

// Why a year file from the computer cannot join the folder; empty when it can.
std::string importRefusal(Machine& machine, const std::string& name) {
  if (!isValidDosFileName(name)) {
    return name +
           " is not a name PACEWARD can open: a DOS name has no blanks, one point, and none of "
           "\" * + , / : ; < = > ? [ \\ ] |";
  }
  try {
    for (const DirectoryEntry& entry : machine.files.list("*.*").entries) {
      if (upperCase(entry.name) == upperCase(name)) {
        return entry.name +
               " is already in the folder; a year file there is only ever added to, never replaced";
      }
    }
  } catch (const BasicError& error) {
    return "the folder cannot be read (error " + std::to_string(error.code) + ")";
  }
  return {};
}

}  // namespace

void WebMachineHost::keyboardStarved(Machine& machine) {
  // Only a real store gives the browser a turn: most reads change no file.
  if (pageFolderChanged() != 0) pageSaveChangedFolder();
  if (machine.video.changeCount != presentedChangeCount_ || pictureStale_) present(machine);

  const int timeout = inputWait_.nextTimeout(static_cast<long long>(pageLocalTimeMilliseconds()));
  if (timeout != 0) pageWaitForInput(timeout);
  while (takeInput(machine)) {
  }
}

std::int32_t WebMachineHost::timeOfDayCentiseconds() {
  inputWait_.clockRead();
  return static_cast<std::int32_t>(pageLocalTimeMilliseconds() / 10);
}

void WebMachineHost::bell() { pageBell(); }

bool WebMachineHost::takeInput(Machine& machine) {
  std::array<int, 3> fields{};
  switch (static_cast<WebInputKind>(pageNextInput(fields.data()))) {
    case WebInputKind::NoInput: return false;
    // The second field of a key is whether a held key repeats it; of a
    // button change, whether it is a double click's second press.
    case WebInputKind::TypedCharacter:
      if (auto code = unicodeToCp437(static_cast<char32_t>(fields[0])))
        machine.queueKey(characterKey(*code), fields[1] != 0);
      return true;
    case WebInputKind::Key:
      machine.queueKey(
          KeyPress{static_cast<std::uint8_t>(fields[0]), static_cast<std::uint8_t>(fields[1])},
          fields[2] != 0);
      return true;
    case WebInputKind::PointerMove:
      machine.queueMove(std::clamp(fields[0], 0, kScreenWidth - 1),
                        std::clamp(fields[1], 0, kScreenHeight - 1));
      // The arrow, when shown, follows.
      if (machine.mouse.visibility == 0) pictureStale_ = true;
      return true;
    case WebInputKind::Buttons: machine.queueButtons(fields[0], fields[1] != 0); return true;
    case WebInputKind::Redraw: pictureStale_ = true; return true;
    case WebInputKind::Import: importFile(machine); return true;
    default: return true;
  }
}

void WebMachineHost::importFile(Machine& machine) {
  std::array<char, 256> buffer{};
  if (pageImportName(buffer.data(), static_cast<int>(buffer.size())) == 0) return;
  const std::string name = buffer.data();
  if (namesAYearFile(name)) {
    const std::string refusal = importRefusal(machine, name);
    pageFinishImport(refusal.empty() ? nullptr : refusal.c_str());
    return;
  }
  // The same import as the command line's, into the folder (the program's
  // current directory) in the browser's time zone. Its appends are stored
  // before the next screen, as the program's own are.
  PageFile file;
  exchange::ImportOptions options;
  options.directory = ".";
  switch (pageImportUnits()) {
    case 1: options.units = exchange::DistanceUnit::Kilometres; break;
    case 2: options.units = exchange::DistanceUnit::Miles; break;
    default: break;
  }
  options.combineDays = pageImportCombineDays() != 0;
  const exchange::ImportOutcome outcome = exchange::importSource(name, file, options);
  pageFinishExchange(outcome.status, outcome.report.c_str(), outcome.messages.c_str(),
                     outcome.combiningWouldFit ? 1 : 0, outcome.unitNeededBy.c_str());
}

void WebMachineHost::present(const Machine& machine) {
  presentedChangeCount_ = machine.video.changeCount;
  pictureStale_ = false;

  // The picture as a script's shot stores it, for the page's screenshot.
  snapshotIndices(machine.video, snapshot_);
  const auto shown = shownPalette(machine.video);
  std::array<std::uint8_t, 16 * 3> palette{};
  for (std::size_t i = 0; i < shown.size(); ++i) {
    palette[i * 3] = shown[i].r;
    palette[i * 3 + 1] = shown[i].g;
    palette[i * 3 + 2] = shown[i].b;
  }

  // The driver's arrow over the picture while the driver shows it.
  const std::uint8_t* indices = pictureWithArrow(machine, withArrow_);
  const int width = std::max(1, pageCanvasWidth());
  const int height = std::max(1, pageCanvasHeight());
  scaled_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  // The canvas takes RGBA bytes: red lowest in a little-endian word.
  PixelLayout layout;
  layout.redShift = 0;
  layout.greenShift = 8;
  layout.blueShift = 16;
  layout.alwaysSet = 0xFF000000u;
  scaler_.scale(indices, kScreenWidth, kScreenHeight, pictureColors(machine.video), width, height,
                scaled_.data(), width, layout);
  pageShowPicture(scaled_.data(), width, height, snapshot_.data(), palette.data(),
                  snapshotPaletteSize(machine.video));
}

}  // namespace paceward
