// parseXml in the page: the browser's own XML parser reads the document, and
// its elements come back as a flat list of texts that the activity readers
// take exactly as they take expat's events. A document type declaration is
// refused before the browser sees the document, as expat refuses it.

#include <emscripten.h>

#include <optional>
#include <string>
#include <vector>

#include "exchange/XmlEvents.h"

namespace paceward::exchange {

// clang-format off
// The document's events, each a text ended by a zero byte: "<" and the name
// start an element, then "=" and an attribute's name followed by its value,
// then ">"; "/" and the name end it; "t" and the text are character data.
// Returns their length in UTF-8, or -1 when the document is not well-formed
// (then the browser's message and line are what pageTakeXml gives).
EM_JS(int, pageReadXml, (const unsigned char* bytes, int length), {
  const data = HEAPU8.subarray(bytes, bytes + length);
  let label = 'utf-8';
  if (data[0] === 0xFE && data[1] === 0xFF) label = 'utf-16be';
  else if (data[0] === 0xFF && data[1] === 0xFE) label = 'utf-16le';
  else {
    const head = new TextDecoder('latin1').decode(data.subarray(0, 200));
    const declared = /^\s*<\?xml[^>]*encoding\s*=\s*["']([A-Za-z0-9._-]+)["']/.exec(head);
    if (declared) label = declared[1];
  }
  let text;
  try {
    text = new TextDecoder(label, { fatal: true }).decode(data);
  } catch (error) {
    Module.pacewardXml = { text: 'is not text in its declared encoding (' + label + ')', line: 0 };
    return -1;
  }
  const doc = new DOMParser().parseFromString(text, 'application/xml');
  const failure = doc.getElementsByTagNameNS('http://www.w3.org/1999/xhtml', 'parsererror')[0];
  if (failure) {
    const said = /line (\d+) at column \d+: ([^\n]*)/.exec(failure.textContent || '');
    Module.pacewardXml = { text: 'is not well-formed XML (' + (said ? said[2].trim() : 'the browser could not read it') + ')',
      line: said ? Number(said[1]) : 0 };
    return -1;
  }
  if (doc.doctype) {
    Module.pacewardXml = { text: 'has a document type declaration, which activity files never need', line: 0 };
    return -1;
  }
  const parts = [];
  const stack = [[doc.documentElement, false]];
  while (stack.length) {
    const [node, leaving] = stack.pop();
    if (leaving) {
      parts.push('/' + node.nodeName);
    } else if (node.nodeType === Node.ELEMENT_NODE) {
      parts.push('<' + node.nodeName);
      for (const attribute of node.attributes) parts.push('=' + attribute.name, attribute.value);
      parts.push('>');
      stack.push([node, true]);
      for (let child = node.lastChild; child; child = child.previousSibling) stack.push([child, false]);
    } else if (node.nodeType === Node.TEXT_NODE || node.nodeType === Node.CDATA_SECTION_NODE) {
      parts.push('t' + node.data);
    }
  }
  parts.push('');
  const events = parts.join('\0');
  Module.pacewardXml = { text: events, line: 0 };
  return lengthBytesUTF8(events);
});
EM_JS(int, pageTakeXml, (char* buffer, int size), {
  const taken = Module.pacewardXml;
  Module.pacewardXml = null;
  stringToUTF8(taken.text, buffer, size);
  return taken.line;
});
// clang-format on

namespace {

const XmlOutcome kDoctypeRefused{false, "has a document type declaration, which activity files never need", 0};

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
      case 't':
        events.characters(rest);
        break;
      default:
        return false;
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
