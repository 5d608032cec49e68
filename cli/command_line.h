// The command line of pavik-convert: the direction, where the regional settings come from, the
// fields set by hand, and the amounts given as arguments.
//
// Long options only, in the GNU manner: "--name VALUE" or "--name=VALUE", any unambiguous
// prefix of a name stands for it, and "--" ends the options. Every other argument is an amount,
// so negative amounts ("-1000", "-INF") need no "--". Options may come in any order and between
// amounts; a field set twice keeps the later value. "--help" and "--version" act as soon as they
// are read; an error in an argument before them is reported instead.
//
// Values: a mark is exactly one byte, or the empty text, which stands for the mark of code 0
// (written as no mark at all, as an empty regional setting is); a pattern is a decimal number
// from 0 to 255; a currency symbol has at most 255 bytes. Marks, the symbol and the locale's
// name hold no control character (codes 0 to 31 and 127), which would break a result's line.
// Anything else is a UsageError; its message quotes the value escaped (cli/printable.h).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/regional_settings.h"

namespace pavik::cli {

enum class Direction : std::uint8_t { ToEuro, ToLire };

// The fields given on the command line; each one replaces the field of the chosen locale.
struct SettingOverrides {
  std::optional<char> DecimalMark;
  std::optional<char> GroupMark;
  std::optional<std::string> CurrencySymbol;
  std::optional<std::uint8_t> CurrencyPattern;
  std::optional<std::uint8_t> NegCurrencyPattern;

  void ApplyTo(TRegionalSettings& settings) const;
};

struct CommandLine {
  enum class Action : std::uint8_t { Convert, Help, Version };

  Action action = Action::Convert;
  Direction direction = Direction::ToEuro;  // meaningful for Convert only
  std::optional<std::string> locale;        // none: the system's configured locale
  SettingOverrides overrides;
  std::vector<std::string_view> amounts;  // views into the arguments; empty: standard input
};

// A command line that cannot be run; what() is the one-line reason, without the program name.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// `args` are the arguments after the program name; the views in the result point into them.
CommandLine ParseCommandLine(std::span<const char* const> args);

inline constexpr std::string_view kProgramName = "pavik-convert";

// The texts printed for --help and --version, and the two lines that follow a usage error.
std::string_view HelpText();
std::string_view VersionText();
std::string_view UsageHint();

}  // namespace pavik::cli
