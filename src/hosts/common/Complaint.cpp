// Messages to standard error, with every control byte from outside shown as text.

#include "hosts/common/Complaint.h"

#include <cstdio>

namespace paceward {

namespace {

// The length of the well-formed UTF-8 sequence at text[i] that encodes a
// printable character, or 0.
std::size_t printableSequence(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length;
  unsigned int low = 0x80, high = 0xBF;  // the allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  if (lead == 0xC2 && byte(i + 1) <= 0x9F) return 0;  // C1 controls, U+0080 to U+009F
  return length;
}

}  // namespace

std::string printableText(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string result;
  result.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto code = static_cast<unsigned char>(text[i]);
    if (code >= 0x20 && code < 0x7F) {
      result += text[i++];
      continue;
    }
    if (const std::size_t length = code >= 0x80 ? printableSequence(text, i) : 0; length > 0) {
      result.append(text.substr(i, length));
      i += length;
      continue;
    }
    result += "\\x";
    result += kHex[code >> 4];
    result += kHex[code & 0xF];
    ++i;
  }
  return result;
}

std::string printableLines(std::string_view text) {
  std::string result;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    const std::size_t stop = end == std::string_view::npos ? text.size() : end;
    result += printableText(text.substr(start, stop - start));
    if (end == std::string_view::npos) break;
    result += '\n';
    start = end + 1;
  }
  return result;
}

void complain(std::string_view message) {
  std::fprintf(stderr, "paceward: %s\n", printableText(message).c_str());
}

}  // namespace paceward
