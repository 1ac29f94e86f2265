#pragma once
// Host paths as plain text, taken apart and put together as POSIX reads them:
// '/' the only separator, a leading '/' the root.

#include <optional>
#include <string>
#include <string_view>

namespace paceward {

// The name inside the folder: an absolute name stands for itself, and a
// separator comes between the two unless the folder is empty or ends in one.
std::string joinPath(std::string_view folder, std::string_view name);

// What follows the last separator: "87.DAT" of "runs/87.DAT", empty for a
// path ending in a separator.
std::string_view fileNameOf(std::string_view path);

// The folder holding what the path names: "." for a bare name, "/" for a
// name in the root, the text before the last name without its separators
// otherwise.
std::string parentFolderOf(std::string_view path);

// The path with "." names, repeated separators and a name followed by ".."
// taken out, and ".." at the root dropped; "." for a path that comes to
// nothing, empty for an empty one. A separator at the end stays, except
// after "..".
std::string lexicallyNormal(std::string_view path);

// The path taken from the current directory, not normalised; none for an
// empty path, or for a relative one when the current directory cannot be
// named (removed, say).
std::optional<std::string> absolutePath(std::string_view path);

}  // namespace paceward
