/*
 * Turns texts from outside into printable form: control bytes are detected, quoted with hex
 * escapes and a length cap for error messages, or rewritten in place in a result text.
 */
#include "cli/printable.h"

#include <algorithm>

namespace pavik::cli {
namespace {

// High nibble first, in lowercase: byte 0x1B gives "\x1b".
void AppendHex(std::string& out, char c) {
  constexpr char kDigits[] = "0123456789abcdef";
  const auto byte = static_cast<unsigned char>(c);
  out += "\\x";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0xF];
}

}  // namespace

bool IsControlCharacter(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

bool HasControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), IsControlCharacter);
}

std::string QuotedForMessage(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text.substr(0, kQuotedBytes)) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      quoted += "\\\\";
    } else if (byte < 0x20 || byte >= 0x7F) {
      AppendHex(quoted, c);
    } else {
      quoted += c;
    }
  }
  quoted += text.size() > kQuotedBytes ? "'..." : "'";
  return quoted;
}

void EscapeControlCharacters(std::string& text, std::size_t from) {
  // Escapes lengthen the text, so the new tail is built apart and then replaces everything from
  // `from` on.
  std::string tail;
  for (std::size_t i = from; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\0') continue;
    if (IsControlCharacter(c)) {
      AppendHex(tail, c);
    } else {
      tail += c;
    }
  }
  text.resize(from);
  text += tail;
}

}  // namespace pavik::cli
