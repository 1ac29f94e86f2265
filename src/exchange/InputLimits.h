#pragma once
// How large an input the import takes: no file, archive entry or inflated
// stream is read past these, so a hostile or broken input cannot exhaust
// memory.

#include <cstddef>
#include <cstdint>

namespace paceward::exchange {

// A CSV export: ten years of a Strava account are a few MiB.
inline constexpr std::size_t kMostCsvBytes = std::size_t{256} << 20;
// One activity file (GPX, TCX, FIT): a day-long track at one point a second is ~20 MiB.
inline constexpr std::size_t kMostActivityFileBytes = std::size_t{64} << 20;
// An archive inside an archive, or a gzip file, inflated into memory to be read.
inline constexpr std::size_t kMostInnerArchiveBytes = std::size_t{1} << 30;
// All that one import inflates from archives and gzip files: an export's
// activity files are a few GiB at most; past this a zip bomb of many
// entries, each within its limit, is stopped.
inline constexpr std::uint64_t kMostInflatedBytes = std::uint64_t{16} << 30;
// Archives inside archives: a Garmin export is a zip of zips, a Strava one a
// zip of gzip files; four levels leave room for an export zipped again.
inline constexpr int kMostArchiveNesting = 4;

}  // namespace paceward::exchange
