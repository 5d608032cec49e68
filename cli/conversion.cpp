#include "cli/conversion.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>

#include "core/conversion.h"
#include "core/euro_text.h"
#include "core/parse_amount.h"
#include "core/lire_text.h"
#include "core/math_error.h"
#include "cli/printable.h"

namespace pavik::cli {

AmountConverter::AmountConverter(Direction direction, TRegionalSettings settings)
    : direction_(direction),
      settings_(std::move(settings)),
      has_unprintable_(IsControlCharacter(settings_.DecimalMark) ||
                       IsControlCharacter(settings_.GroupMark) ||
                       HasControlCharacter(settings_.CurrencySymbol)) {}

namespace {

const std::string& InvalidOpMessage() {
  static const std::string message = EInvalidOp().what();
  return message;
}

// Convert for one direction, inline in the loops below so that a line costs no call of its
// own and no test of the direction.
template <Direction kDirection>
[[gnu::always_inline]] inline bool ConvertTo(const TRegionalSettings& settings,
                                             bool has_unprintable, std::string_view amount,
                                             std::string& out, std::string& message) {
  const std::size_t start = out.size();
  try {
    const double value = ParseAmount(amount);
    // An infinity or a NaN faults in either conversion before anything else happens; taken
    // here, such a line costs no throw. The window goes through the conversion all the same.
    if (!std::isfinite(value)) [[unlikely]] {
      message = InvalidOpMessage();
      return false;
    }
    if constexpr (kDirection == Direction::ToEuro) {
      AppendEuroText(out, ConvertLireToEuro(value), settings);
    } else {
      AppendLireText(out, ConvertEuroToLire(value), settings);
    }
  } catch (const EMathError& fault) {
    out.resize(start);
    message = fault.what();
    return false;
  }
  // Every control character in the text comes from the settings: the core writes none.
  if (has_unprintable) [[unlikely]]
    EscapeControlCharacters(out, start);
  return true;
}

template <Direction kDirection>
bool ConvertLinesTo(const TRegionalSettings& settings, bool has_unprintable, LineReader& input,
                    OutputBuffer& out, OutputBuffer& errors) {
  bool all_converted = true;
  std::uint64_t line_number = 0;
  std::string message;
  std::string& text = out.Text();
  while (input.Refill()) {
    while (const auto line = input.NextLine()) {
      ++line_number;
      if (!ConvertTo<kDirection>(settings, has_unprintable, *line, text, message)) [[unlikely]] {
        all_converted = false;
        AppendFaultReport(errors.Text(), line_number, message);
      }
      text += '\n';
      out.FlushIfFull();
    }
    out.Flush();
    errors.TryFlush();
  }
  return all_converted;
}

}  // namespace

bool AmountConverter::Convert(std::string_view amount, std::string& out,
                              std::string& message) const {
  return direction_ == Direction::ToEuro
             ? ConvertTo<Direction::ToEuro>(settings_, has_unprintable_, amount, out, message)
             : ConvertTo<Direction::ToLire>(settings_, has_unprintable_, amount, out, message);
}

void AppendFaultReport(std::string& out, std::uint64_t line_number, std::string_view message) {
  char digits[24];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, line_number);
  (void)error;  // 24 characters hold every 64-bit number
  out += "line ";
  out.append(digits, end);
  out += ": ";
  out += message;
  out += ".\n";
}

bool ConvertLines(const AmountConverter& converter, LineReader& input, OutputBuffer& out,
                  OutputBuffer& errors) {
  return converter.Towards() == Direction::ToEuro
             ? ConvertLinesTo<Direction::ToEuro>(converter.Settings(), converter.HasUnprintable(),
                                                 input, out, errors)
             : ConvertLinesTo<Direction::ToLire>(converter.Settings(), converter.HasUnprintable(),
                                                 input, out, errors);
}

bool ConvertAmounts(const AmountConverter& converter, std::span<const std::string_view> amounts,
                    OutputBuffer& out, OutputBuffer& errors) {
  bool all_converted = true;
  std::uint64_t position = 0;
  std::string message;
  for (const std::string_view amount : amounts) {
    ++position;
    if (!converter.Convert(amount, out.Text(), message)) {
      all_converted = false;
      AppendFaultReport(errors.Text(), position, message);
    }
    out.Text() += '\n';
    out.FlushIfFull();
  }
  out.Flush();
  errors.TryFlush();
  return all_converted;
}

}  // namespace pavik::cli
