// parseXml in the page: the browser's own XML parser reads the document
// (PageXml.js), and its elements come back as a flat list of texts that the
// activity readers take exactly as they take expat's events. A document type declaration is
// refused before the browser sees the document, as expat refuses it.

#include <emscripten.h>

#include <optional>
#include <string>
#include <vector>

#include "exchange/XmlEvents.h"

namespace paceward::exchange {

// clang-format off
// The length in UTF-8 of the document's events, or -1 when the document is
// not well-formed; pageTakeXml then gives the events, or the browser's
// message and returns its line.
EM_JS(int, pageReadXml, (const unsigned char* bytes, int length), {
  return Page.Xml.read(HEAPU8.subarray(bytes, bytes + length));
});
EM_JS(int, pageTakeXml, (char* buffer, int size), {
  return Page.Xml.take(buffer, size);
});
// clang-format on

namespace {

const XmlOutcome kDoctypeRefused{false,
                                 "a document type declaration, which activity files never need", 0};

// Gives the page's list of events to the reader; false when the list breaks
// off where it should not.
bool replay(std::string_view list, XmlEvents& events) {
  std::vector<std::string_view> names;
  std::vector<XmlAttribute> attributes;
  auto next = [&list]() -> std::optional<std::string_view> {
    const auto end = list.find('\0');
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view item = list.substr(0, end);
    list.remove_prefix(end + 1);
    return item;
  };
  while (!list.empty()) {
    const auto item = next();
    if (!item || item->empty()) return false;
    const std::string_view rest = item->substr(1);
    switch (item->front()) {
      case '<': {
        attributes.clear();
        while (true) {
          const auto part = next();
          if (!part || part->empty()) return false;
          if (*part == ">") break;
          const auto value = next();
          if (part->front() != '=' || !value) return false;
          attributes.push_back({part->substr(1), *value});
        }
        names.push_back(rest);
        events.startElement(rest, attributes, 0);
        break;
      }
      case '/':
        if (names.empty() || names.back() != rest) return false;
        names.pop_back();
        events.endElement(rest);
        break;
      case 't': events.characters(rest); break;
      default: return false;
    }
  }
  return names.empty();
}

}  // namespace

XmlOutcome parseXml(std::string_view document, XmlEvents& events) {
  if (const long line = documentTypeLine(document); line > 0) {
    XmlOutcome refused = kDoctypeRefused;
    refused.line = line;
    return refused;
  }
  const int length = pageReadXml(reinterpret_cast<const unsigned char*>(document.data()),
                                 static_cast<int>(document.size()));
  if (length < 0) {
    std::string message(1024, '\0');
    const long line = pageTakeXml(message.data(), static_cast<int>(message.size()));
    message.resize(message.find('\0'));
    return {false, message, line};
  }
  std::string list(static_cast<std::size_t>(length) + 1, '\0');
  pageTakeXml(list.data(), static_cast<int>(list.size()));
  list.pop_back();  // the end mark stringToUTF8 writes
  if (!replay(list, events)) return {false, "could not be read back from the browser's parser", 0};
  return {};
}

}  // namespace paceward::exchange
