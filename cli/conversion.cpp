#include "cli/conversion.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "core/amount.h"
#include "core/decimal_digits.h"
#include "core/lire_text.h"
#include "core/math_error.h"

namespace pavik::cli {

AmountConverter::AmountConverter(Direction direction, TRegionalSettings settings)
    : direction_(direction),
      settings_(std::move(settings)),
      has_nul_mark_(settings_.DecimalMark == '\0' || settings_.GroupMark == '\0') {}

bool AmountConverter::Convert(std::string_view amount, std::string& out,
                              std::string& message) const {
  const std::size_t start = out.size();
  try {
    const double value = ParseAmount(amount);
    if (direction_ == Direction::ToEuro) {
      AppendEuroText(out, ConvertLireToEuro(value), settings_);
    } else {
      AppendLireText(out, ConvertEuroToLire(value), settings_);
    }
  } catch (const EMathError& fault) {
    out.resize(start);
    message = fault.what();
    return false;
  }
  // The symbol comes from a C string or an argument and cannot hold a byte of code 0, so
  // every such byte in the text is a mark.
  if (has_nul_mark_) {
    out.erase(std::remove(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), '\0'),
              out.end());
  }
  return true;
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
  bool all_converted = true;
  std::uint64_t line_number = 0;
  std::string message;
  std::string& text = out.Text();
  while (input.Refill()) {
    while (const auto line = input.NextLine()) {
      ++line_number;
      if (!converter.Convert(*line, text, message)) {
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
