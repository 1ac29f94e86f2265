// parseXml on expat. No handler for external entities is set, so none is
// ever fetched, and a document type declaration stops the parse at once, so
// no entity it declares (nor an entity expanding into millions) is read.

#include <expat.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "exchange/XmlEvents.h"

namespace paceward::exchange {

namespace {

struct ParseState {
  XML_Parser parser;
  XmlEvents& events;
  bool hadDoctype = false;
  std::vector<XmlAttribute> attributes;
};

void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto& state = *static_cast<ParseState*>(data);
  state.attributes.clear();
  for (const XML_Char** at = attributes; at[0] != nullptr; at += 2) {
    state.attributes.push_back({at[0], at[1]});
  }
  state.events.startElement(name, state.attributes,
                            static_cast<long>(XML_GetCurrentLineNumber(state.parser)));
}

void XMLCALL onEnd(void* data, const XML_Char* name) {
  static_cast<ParseState*>(data)->events.endElement(name);
}

void XMLCALL onText(void* data, const XML_Char* text, int length) {
  static_cast<ParseState*>(data)->events.characters(
      std::string_view(text, static_cast<std::size_t>(length)));
}

void XMLCALL onDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
  auto& state = *static_cast<ParseState*>(data);
  state.hadDoctype = true;
  XML_StopParser(state.parser, XML_FALSE);
}

}  // namespace

XmlOutcome parseXml(std::string_view document, XmlEvents& events) {
  // The document's own encoding declaration is honoured; none means UTF-8.
  XML_Parser parser = XML_ParserCreate(nullptr);
  if (parser == nullptr) return {false, "out of memory", 0};
  ParseState state{parser, events, false, {}};
  XML_SetUserData(parser, &state);
  XML_SetElementHandler(parser, onStart, onEnd);
  XML_SetCharacterDataHandler(parser, onText);
  XML_SetStartDoctypeDeclHandler(parser, onDoctype);
  XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);

  XmlOutcome outcome;
  constexpr std::size_t kPiece = 1 << 20;  // XML_Parse takes an int length
  std::size_t at = 0;
  do {
    const std::size_t length = std::min(kPiece, document.size() - at);
    const bool last = at + length == document.size();
    if (XML_Parse(parser, document.data() + at, static_cast<int>(length), last) != XML_STATUS_OK) {
      outcome.wellFormed = false;
      outcome.line = static_cast<long>(XML_GetCurrentLineNumber(parser));
      outcome.message = state.hadDoctype
                            ? "a document type declaration, which activity files never need"
                            : std::string("not well-formed XML (") +
                                  XML_ErrorString(XML_GetErrorCode(parser)) + ")";
      break;
    }
    at += length;
  } while (at < document.size());
  XML_ParserFree(parser);
  return outcome;
}

}  // namespace paceward::exchange
