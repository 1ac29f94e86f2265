// The browser's own XML parser for the activity readers (WebXmlParser.cpp):
// a document becomes a flat list of its events, each a text ended by a zero
// character: "<" and the name start an element, then "=" and an attribute's
// name followed by its value, then ">"; "/" and the name end it; "t" and the
// text are character data.

Page.Xml = (function () {
  'use strict';

  let taken = null;  // what take() hands over: the events or the message, and a line

  // data: the document's bytes. Returns the events' length in UTF-8, or -1.
  function read(data) {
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
      taken = { text: 'not text in its declared encoding (' + label + ')', line: 0 };
      return -1;
    }
    const doc = new DOMParser().parseFromString(text, 'application/xml');
    const failure = doc.getElementsByTagNameNS('http://www.w3.org/1999/xhtml', 'parsererror')[0];
    if (failure) {
      const said = /line (\d+) at column \d+: ([^\n]*)/.exec(failure.textContent || '');
      taken = { text: 'not well-formed XML (' + (said ? said[2].trim() : 'the browser could not read it') + ')',
        line: said ? Number(said[1]) : 0 };
      return -1;
    }
    if (doc.doctype) {
      taken = { text: 'a document type declaration, which activity files never need', line: 0 };
      return -1;
    }
    // Walked without recursion, however deep the elements nest: an element
    // is on the stack twice, to enter it and (marked) to leave it.
    const parts = [];
    const stack = [{ node: doc.documentElement, leaving: false }];
    while (stack.length) {
      const top = stack.pop();
      const node = top.node;
      if (top.leaving) {
        parts.push('/' + node.nodeName);
      } else if (node.nodeType === Node.ELEMENT_NODE) {
        parts.push('<' + node.nodeName);
        for (let i = 0; i < node.attributes.length; i++) {
          parts.push('=' + node.attributes[i].name, node.attributes[i].value);
        }
        parts.push('>');
        stack.push({ node: node, leaving: true });
        for (let child = node.lastChild; child; child = child.previousSibling) stack.push({ node: child, leaving: false });
      } else if (node.nodeType === Node.TEXT_NODE || node.nodeType === Node.CDATA_SECTION_NODE) {
        parts.push('t' + node.data);
      }
    }
    parts.push('');
    const events = parts.join('\0');
    taken = { text: events, line: 0 };
    return lengthBytesUTF8(events);
  }

  function take(buffer, size) {
    const what = taken;
    taken = null;
    stringToUTF8(what.text, buffer, size);
    return what.line;
  }

  return { read, take };
})();
