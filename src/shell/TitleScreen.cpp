// The title: PACE over WARD in half-block letters, on the text screen.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "screen/TextScreen.h"
#include "shell/TitleScreen.h"

namespace paceward {

namespace {

constexpr std::uint8_t kHalfBlock = 221;

struct BannerRow {
  int row;
  int startColumn;
  // '#' a half block, '.' a blank, from the start column on.
  std::string_view pattern;
};

// PACE from column 13 to 64; WARD from its rounded W to the D's right side
// at column 60. Every row begins and ends with a half block.
constexpr std::array<BannerRow, 12> kBanner{{
    {2, 13, "#########........####........#########....##########"},
    {3, 13, "##......##......##..##......##............##"},
    {4, 13, "##......##.....##....##.....##............########"},
    {5, 13, "#########.....##########....##............##"},
    {6, 13, "##............##......##....##............##"},
    {7, 13, "##............##......##.....#########....##########"},
    {10, 21, "##....##......####....#######...########"},
    {11, 20, "##......##....##..##...##....##...##...##"},
    {12, 19, "##...##...##..##....##..##....##...##...##"},
    {13, 19, "##..####..##..########..#######....##...##"},
    {14, 20, "####..####...##....##..##..##.....##...##"},
    {15, 21, "##....##....##....##..##....##..########"},
}};

// The piece lengths the banner is printed in: runs of half blocks come in
// 6, 4, 3, 2 or 1, runs of blanks in at most 7.
int blockPieceLength(int run) {
  for (int length : {6, 4, 3, 2}) {
    if (run >= length) return length;
  }
  return 1;
}

void printBannerRow(Machine& machine, const BannerRow& bannerRow) {
  moveCursor(machine, bannerRow.row, bannerRow.startColumn);
  const std::string_view pattern = bannerRow.pattern;
  std::size_t at = 0;
  while (at < pattern.size()) {
    const char mark = pattern[at];
    std::size_t runEnd = pattern.find_first_not_of(mark, at);
    if (runEnd == std::string_view::npos) runEnd = pattern.size();
    int run = static_cast<int>(runEnd - at);
    while (run > 0) {
      const int length = mark == '#' ? blockPieceLength(run) : (run < 7 ? run : 7);
      const char character = mark == '#' ? static_cast<char>(kHalfBlock) : ' ';
      printText(machine, std::string(static_cast<std::size_t>(length), character),
                PrintEnding::Stay);
      run -= length;
    }
    at = runEnd;
  }
}

}  // namespace

void drawTitleScreen(ProgramState& state) {
  for (const BannerRow& bannerRow : kBanner) printBannerRow(state.machine, bannerRow);
  moveCursor(state.machine, 24, 50);
  printText(state.machine, "TYPE ANY KEY TO CONTINUE", PrintEnding::Stay);
}

}  // namespace paceward
