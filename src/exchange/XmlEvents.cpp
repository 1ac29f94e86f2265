// The elements of an XML document as events, for the activity file readers.

#include "exchange/XmlEvents.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace paceward::exchange {

namespace {

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isNameEnd(char c) { return isXmlSpace(c) || c == '>' || c == '/'; }

void appendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// UTF-16 of that byte order as UTF-8; a surrogate without its pair, or an odd
// last byte, becomes U+FFFD, which the parsers then read as any character.
std::string utf8FromUtf16(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size());
  const auto unit = [&](std::size_t at) {
    const auto first = static_cast<unsigned char>(bytes[at]);
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    return static_cast<std::uint32_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
  };
  constexpr std::uint32_t kReplacement = 0xFFFD;
  std::size_t at = 0;
  for (; at + 1 < bytes.size(); at += 2) {
    const std::uint32_t code = unit(at);
    if (code >= 0xD800 && code < 0xDC00 && at + 3 < bytes.size()) {
      const std::uint32_t low = unit(at + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        appendUtf8(out, 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00));
        at += 2;
        continue;
      }
    }
    appendUtf8(out, code >= 0xD800 && code < 0xE000 ? kReplacement : code);
  }
  if (at < bytes.size()) appendUtf8(out, kReplacement);
  return out;
}

}  // namespace

std::string_view xmlDocumentText(std::string_view document, std::string& storage) {
  std::optional<bool> utf16BigEndian;
  std::size_t markSize = 0;
  if (document.starts_with("\xFE\xFF")) {
    utf16BigEndian = true;
    markSize = 2;
  } else if (document.starts_with("\xFF\xFE")) {
    utf16BigEndian = false;
    markSize = 2;
  } else if (document.starts_with(std::string_view("\0<\0?", 4))) {
    utf16BigEndian = true;
  } else if (document.starts_with(std::string_view("<\0?\0", 4))) {
    utf16BigEndian = false;
  }
  std::string_view text = document;
  if (utf16BigEndian) {
    storage = utf8FromUtf16(document.substr(markSize), *utf16BigEndian);
    text = storage;
  }
  const std::size_t mark = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  std::size_t declaration = mark;
  while (declaration < text.size() && isXmlSpace(text[declaration])) ++declaration;
  const bool declared = text.substr(declaration).starts_with("<?xml") &&
                        declaration + 5 < text.size() && isXmlSpace(text[declaration + 5]);
  if (!declared) return text;
  const auto end = text.find("?>", declaration);
  if (end == std::string_view::npos) return text;
  if (!utf16BigEndian && declaration == mark) return text;
  if (!utf16BigEndian) storage.assign(text);
  // The declaration first, then the white space that stood before it; a
  // declaration that names UTF-16 is blanked out, the text now being UTF-8.
  const std::string before(text.substr(mark, declaration - mark));
  std::string declarationText(text.substr(declaration, end + 2 - declaration));
  if (utf16BigEndian) {
    for (char& c : declarationText) {
      if (c != '\n') c = ' ';
    }
  }
  storage.replace(mark, end + 2 - mark, declarationText + before);
  return storage;
}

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

std::string rootElementName(std::string_view whole) {
  // Only the first bytes are looked at.
  constexpr std::size_t kLookAt = 4096;
  std::string storage;
  const std::string_view document = xmlDocumentText(whole.substr(0, 2 * kLookAt), storage);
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
