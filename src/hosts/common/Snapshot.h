#pragma once
// Snapshot files of the screen: the text grid and the raw 640x200 picture.

#include <filesystem>
#include <string>

#include "platform/Machine.h"

namespace paceward {

// 25 lines of 80 characters (UTF-8) and the state line; the line ends in
// bells=N once the program has sounded the bell.
std::string snapshotText(const VideoMemory& video, int bells = 0);
// The surface as an 8-bit indexed PNG, palette entry 0 the background colour.
// Returns false when the file cannot be written.
bool writeSnapshotPng(const VideoMemory& video, const std::filesystem::path& file);
// Writes NAME.txt and NAME.png into the directory, creating it when missing.
// On failure returns false with the reason in error; no half file is left.
bool writeSnapshotFiles(const VideoMemory& video, const std::filesystem::path& directory,
                        const std::string& name, std::string& error, int bells = 0);

}  // namespace paceward
