#pragma once
// The elements of an XML document, one event after another, as the activity
// file readers take them. Native builds parse with expat; the page gives the
// browser's own parser's reading of the same document, so both read alike.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "exchange/Activity.h"

namespace paceward::exchange {

struct XmlAttribute {
  std::string_view name;
  std::string_view value;
};

class XmlEvents {
 public:
  virtual ~XmlEvents() = default;
  // `line` is where the element starts, 0 where the parser cannot say.
  virtual void startElement(std::string_view name, std::span<const XmlAttribute> attributes,
                            long line) = 0;
  virtual void endElement(std::string_view name) = 0;
  // Character data, possibly in several pieces for one text.
  virtual void characters(std::string_view text) = 0;
};

struct XmlOutcome {
  bool wellFormed = true;
  std::string message;  // why not, for the runner
  long line = 0;        // where, 0 where the parser cannot say
};

// The document as both parsers take it: UTF-16 (with a byte-order mark, or
// without one where "<?" shows its byte order) is turned into UTF-8 in
// `storage`, its declaration blanked out (it names the encoding no longer
// used); white space before the XML declaration (every Strava TCX has some)
// is moved after it, so each element keeps its line.
std::string_view xmlDocumentText(std::string_view document, std::string& storage);

// Parses a whole document. Nothing outside it is ever fetched: a document
// with a document type declaration (where entities and external DTDs live)
// is refused before anything in it is expanded.
XmlOutcome parseXml(std::string_view document, XmlEvents& events);

// What a reader's result says once the document is read: a document that is
// not well formed is refused whole, where in it said; one that gave nothing
// is refused with `nothingFound`.
void settleXmlReading(ReadResult& result, const XmlOutcome& outcome, std::string_view nothingFound);

// The line of the document type declaration in the document's prolog; 0
// when it has none. A parser that would expand entities first asks this.
long documentTypeLine(std::string_view document);

// The local name (no namespace prefix) of the document's root element, read
// from the first bytes only; empty when they do not start an XML document.
std::string rootElementName(std::string_view document);

// The part of a qualified name after its prefix: "gpxtpx:hr" gives "hr".
std::string_view localName(std::string_view qualifiedName);

}  // namespace paceward::exchange

namespace paceward::exchange {

// An element's text without the white space around it.
std::string_view trimXmlSpace(std::string_view text);

// A decimal number as XML Schema writes one ("12.5", "-3", "1e3"), white
// space around it allowed; nothing for any other text or a number too large.
std::optional<double> xmlNumber(std::string_view text);

// The value of the attribute of that (local) name, if the element has it.
std::optional<std::string_view> xmlAttribute(std::span<const XmlAttribute> attributes,
                                             std::string_view name);

}  // namespace paceward::exchange
