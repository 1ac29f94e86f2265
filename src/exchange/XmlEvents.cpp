// The elements of an XML document as events, for the activity file readers.

#include "exchange/XmlEvents.h"

#include <cmath>
#include <cstdlib>

namespace paceward::exchange {

namespace {

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isNameEnd(char c) { return isXmlSpace(c) || c == '>' || c == '/'; }

}  // namespace

void settleXmlReading(ReadResult& result, const XmlOutcome& outcome,
                      std::string_view nothingFound) {
  if (!outcome.wellFormed) {
    result.activities.clear();
    result.refused = true;
    // The import names the file; the refusal says where in it.
    result.refusal =
        (outcome.line > 0 ? "line " + std::to_string(outcome.line) + ": " : "") + outcome.message;
  } else if (result.activities.empty() && result.problems.empty()) {
    result.refused = true;
    result.refusal = std::string(nothingFound);
  }
}

std::string_view localName(std::string_view qualifiedName) {
  const auto colon = qualifiedName.rfind(':');
  return colon == std::string_view::npos ? qualifiedName : qualifiedName.substr(colon + 1);
}

namespace {

// Walks the prolog: a byte-order mark, the XML declaration, comments,
// processing instructions and a document type declaration. Leaves `rest` at
// the root element's "<", or empty when the prolog does not end in one; tells
// where a document type declaration starts.
void skipProlog(std::string_view& rest, std::size_t& doctypeAt) {
  const char* const start = rest.data();
  doctypeAt = std::string_view::npos;
  if (rest.starts_with("\xEF\xBB\xBF")) rest.remove_prefix(3);
  while (true) {
    while (!rest.empty() && isXmlSpace(rest.front())) rest.remove_prefix(1);
    if (!rest.starts_with('<')) {
      rest = {};
      return;
    }
    std::string_view end;
    if (rest.starts_with("<?")) {
      end = "?>";
    } else if (rest.starts_with("<!--")) {
      end = "-->";
    } else if (rest.starts_with("<!")) {
      // Only a document type declaration starts so in a prolog; its internal
      // subset may hold ">" in quotes, so it is not walked through.
      doctypeAt = static_cast<std::size_t>(rest.data() - start);
      rest = {};
      return;
    } else {
      return;
    }
    const auto at = rest.find(end, 2);
    if (at == std::string_view::npos) {
      rest = {};
      return;
    }
    rest.remove_prefix(at + end.size());
  }
}

}  // namespace

long documentTypeLine(std::string_view document) {
  std::string_view rest = document;
  std::size_t doctypeAt;
  skipProlog(rest, doctypeAt);
  if (doctypeAt == std::string_view::npos) return 0;
  long line = 1;
  for (std::size_t i = 0; i < doctypeAt; ++i) {
    if (document[i] == '\n') ++line;
  }
  return line;
}

std::string rootElementName(std::string_view document) {
  // Only the first bytes are looked at.
  constexpr std::size_t kLookAt = 4096;
  std::string_view rest = document.substr(0, kLookAt);
  std::size_t doctypeAt;
  skipProlog(rest, doctypeAt);
  if (rest.empty()) {
    // The root element follows a document type declaration: the readers
    // refuse such a file, so they must still know it as theirs.
    if (doctypeAt == std::string_view::npos) return {};
    rest = document.substr(0, kLookAt).substr(doctypeAt);
    const auto root = rest.find('<', 2);
    const auto subset = rest.find('[');
    if (subset != std::string_view::npos && subset < root) {
      const auto subsetEnd = rest.find("]>");
      if (subsetEnd == std::string_view::npos) return {};
      rest.remove_prefix(subsetEnd + 2);
    } else {
      const auto end = rest.find('>');
      if (end == std::string_view::npos) return {};
      rest.remove_prefix(end + 1);
    }
    skipProlog(rest, doctypeAt);
    if (rest.empty()) return {};
  }
  rest.remove_prefix(1);
  std::size_t length = 0;
  while (length < rest.size() && !isNameEnd(rest[length])) ++length;
  if (length == 0 || length == rest.size()) return {};
  return std::string(localName(rest.substr(0, length)));
}

std::string_view trimXmlSpace(std::string_view text) {
  while (!text.empty() && isXmlSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isXmlSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<double> xmlNumber(std::string_view text) {
  text = trimXmlSpace(text);
  // strtod also takes hexadecimal, "inf" and "nan", which XML numbers are not.
  if (text.empty() || text.size() > 64) return std::nullopt;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) {
      return std::nullopt;
    }
  }
  const std::string copy(text);
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<std::string_view> xmlAttribute(std::span<const XmlAttribute> attributes,
                                             std::string_view name) {
  for (const auto& attribute : attributes) {
    if (localName(attribute.name) == name) return attribute.value;
  }
  return std::nullopt;
}

}  // namespace paceward::exchange
