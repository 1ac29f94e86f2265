// Host paths as plain text.
#include "platform/PathText.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace paceward {

std::string joinPath(std::string_view folder, std::string_view name) {
  if (name.starts_with('/')) return std::string(name);
  std::string joined(folder);
  if (!joined.empty() && !joined.ends_with('/')) joined += '/';
  joined += name;
  return joined;
}

std::string_view fileNameOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string parentFolderOf(std::string_view path) {
  std::size_t end = path.rfind('/');
  if (end == std::string_view::npos) return ".";
  while (end > 0 && path[end - 1] == '/') --end;
  return end == 0 ? "/" : std::string(path.substr(0, end));
}

std::string lexicallyNormal(std::string_view path) {
  if (path.empty()) return {};
  const bool rooted = path.front() == '/';
  std::vector<std::string_view> names;
  bool endsInSeparator = false;  // after the last of names
  const auto take = [&](std::string_view name) {
    if (name == ".") {
      if (!names.empty()) endsInSeparator = true;
    } else if (name == "..") {
      if (!names.empty() && names.back() != "..") {
        names.pop_back();
        endsInSeparator = !names.empty();
      } else if (!names.empty() || !rooted) {
        names.push_back(name);
        endsInSeparator = false;
      }
    } else {
      names.push_back(name);
      endsInSeparator = false;
    }
  };
  bool anyName = false;
  for (std::size_t at = 0; at < path.size();) {
    const std::size_t end = std::min(path.find('/', at), path.size());
    if (end > at) {
      take(path.substr(at, end - at));
      anyName = true;
    }
    at = end + 1;
  }
  // A separator after the last name reads as a "." there.
  if (anyName && path.back() == '/') take(".");
  if (endsInSeparator && names.back() == "..") endsInSeparator = false;

  std::string normal = rooted ? "/" : "";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) normal += '/';
    normal += names[i];
  }
  if (endsInSeparator) normal += '/';
  return normal.empty() ? "." : normal;
}

std::optional<std::string> absolutePath(std::string_view path) {
  if (path.empty()) return std::nullopt;
  if (path.starts_with('/')) return std::string(path);
  std::string current(256, '\0');
  while (::getcwd(current.data(), current.size()) == nullptr) {
    if (errno != ERANGE) return std::nullopt;
    current.resize(current.size() * 2);
  }
  current.resize(std::strlen(current.c_str()));
  return joinPath(current, path);
}

}  // namespace paceward
