// Texts from outside (option values, locale names, a locale's settings) made safe to print:
// nothing they hold can end a line early or reach a terminal as a control sequence.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pavik::cli {

// The control characters: codes 0 to 31 and 127.
bool IsControlCharacter(char c);
bool HasControlCharacter(std::string_view text);

// `text` in single quotes for an error message: every byte outside printable ASCII written as
// \xHH and a backslash as \\, at most kQuotedBytes bytes of the text followed by "..." when it is
// longer.
inline constexpr std::size_t kQuotedBytes = 40;
std::string QuotedForMessage(std::string_view text);

// Makes the result text from `from` on printable as one line: a byte of code 0 (an empty mark)
// is left out, every other control character is written as \xHH ("\x0a" for a line feed).
void EscapeControlCharacters(std::string& text, std::size_t from);

}  // namespace pavik::cli
