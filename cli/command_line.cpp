/*
 * Turns pavik-convert's arguments into a CommandLine: each argument that begins with "--" is
 * looked up in kOptions, by exact name or by a prefix only one option shares, gets its value from
 * after "=" or from the next argument, and has that value checked and stored; every other argument
 * is kept as an amount view. SettingOverrides::ApplyTo later lays only the fields that were given
 * over a TRegionalSettings. HelpText, UsageHint and VersionText supply the printed texts; the
 * version text also uses PAVIK_COPYRIGHT and PAVIK_LICENSE_SPDX, which the build must define.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <array>
#include <string>

#include "cli/printable.h"
#include "product/product.h"

#if !defined(PAVIK_COPYRIGHT) || !defined(PAVIK_LICENSE_SPDX)
#error "PAVIK_COPYRIGHT and PAVIK_LICENSE_SPDX must be defined by the build"
#endif

namespace pavik::cli {
namespace {

// The switch in ParseCommandLine has a case for every value, so a new option needs an entry here,
// in kOptions and in that switch.
enum class OptionId : std::uint8_t {
  ToEuro,
  ToLire,
  Locale,
  DecimalMark,
  GroupMark,
  CurrencySymbol,
  CurrencyPattern,
  NegCurrencyPattern,
  Help,
  Version,
};

struct OptionInfo {
  std::string_view name;
  OptionId id;
  bool takes_value;
};

// The order of the entries is the order in which candidates are listed in the message for an
// ambiguous prefix.
constexpr std::array<OptionInfo, 10> kOptions{{
    {"to-euro", OptionId::ToEuro, false},
    {"to-lire", OptionId::ToLire, false},
    {"locale", OptionId::Locale, true},
    {"decimal-mark", OptionId::DecimalMark, true},
    {"group-mark", OptionId::GroupMark, true},
    {"currency-symbol", OptionId::CurrencySymbol, true},
    {"currency-pattern", OptionId::CurrencyPattern, true},
    {"neg-currency-pattern", OptionId::NegCurrencyPattern, true},
    {"help", OptionId::Help, false},
    {"version", OptionId::Version, false},
}};

// The longest symbol a regional setting can hold.
constexpr std::size_t kMaxSymbolBytes = kMaxCurrencySymbolBytes;

// Every value quoted into a UsageError passes through QuotedForMessage, so the message stays
// readable and on one line.
std::string Quoted(std::string_view text) { return QuotedForMessage(text); }

// A value printed into every result must not end the line early or steer the terminal.
void RejectControlCharacters(std::string_view option, std::string_view value) {
  if (HasControlCharacter(value)) {
    throw UsageError("invalid value " + Quoted(value) + " for " +
                     Quoted("--" + std::string(option)) + ": control characters are not allowed");
  }
}

// An exact name wins over prefixes, so that a name that begins another stays reachable.
const OptionInfo& FindOption(std::string_view name) {
  // The exact pass runs first: without it, a name that is also the prefix of a longer name would
  // always be ambiguous.
  for (const OptionInfo& option : kOptions) {
    if (option.name == name) return option;
  }
  const OptionInfo* found = nullptr;
  std::size_t matches = 0;
  std::string candidates;
  for (const OptionInfo& option : kOptions) {
    // An empty name (from "--=x") matches nothing and is reported as unrecognized. For example,
    // "to" matches both "to-euro" and "to-lire" and is ambiguous, while "h" matches only "help".
    if (name.empty() || !option.name.starts_with(name)) continue;
    found = &option;
    ++matches;
    candidates += " '--";
    candidates += option.name;
    candidates += "'";
  }
  if (matches == 0) {
    throw UsageError("unrecognized option " + Quoted("--" + std::string(name)));
  }
  if (matches > 1) {
    throw UsageError("option " + Quoted("--" + std::string(name)) +
                     " is ambiguous; possibilities:" + candidates);
  }
  return *found;
}

char ParseMark(std::string_view option, std::string_view value) {
  // The mark of code 0 is what the help text says is left out of printed results.
  if (value.empty()) return '\0';
  RejectControlCharacters(option, value);
  // The control check comes first, so "\n\n" is reported for its control character and not for its
  // length.
  if (value.size() != 1) {
    throw UsageError("invalid value " + Quoted(value) + " for " +
                     Quoted("--" + std::string(option)) +
                     ": a mark is exactly one byte, or empty for none");
  }
  return value.front();
}

std::uint8_t ParsePattern(std::string_view option, std::string_view value) {
  // Digits only: no sign, no blanks, so that "-1" or " 3" cannot pass for a pattern number.
  unsigned number = 0;
  bool valid = !value.empty();
  for (char c : value) {
    if (c < '0' || c > '9') {
      valid = false;
      break;
    }
    // The loop stops at the first value above 255, so `number` never gets near overflow. For
    // example, "256" gives 25, then 256, and is rejected; "0255" gives 255 and is accepted,
    // because leading zeros are allowed.
    number = number * 10 + static_cast<unsigned>(c - '0');
    if (number > 255) {
      valid = false;
      break;
    }
  }
  if (!valid) {
    throw UsageError("invalid value " + Quoted(value) + " for " +
                     Quoted("--" + std::string(option)) + ": a pattern is a number from 0 to 255");
  }
  return static_cast<std::uint8_t>(number);
}

std::string ParseSymbol(std::string_view option, std::string_view value) {
  // The length is checked before anything else, and this message gives only the byte count, not
  // the value.
  if (value.size() > kMaxSymbolBytes) {
    throw UsageError("invalid value for " + Quoted("--" + std::string(option)) +
                     ": a currency symbol has at most 255 bytes, this one has " +
                     std::to_string(value.size()));
  }
  RejectControlCharacters(option, value);
  return std::string(value);
}

}  // namespace

// Fields that were not given keep the locale's values. A field given twice holds the later value,
// because each assignment to the optional replaced the one before.
void SettingOverrides::ApplyTo(TRegionalSettings& settings) const {
  if (DecimalMark) settings.DecimalMark = *DecimalMark;
  if (GroupMark) settings.GroupMark = *GroupMark;
  if (CurrencySymbol) settings.CurrencySymbol = *CurrencySymbol;
  if (CurrencyPattern) settings.CurrencyPattern = *CurrencyPattern;
  if (NegCurrencyPattern) settings.NegCurrencyPattern = *NegCurrencyPattern;
}

CommandLine ParseCommandLine(std::span<const char* const> args) {
  CommandLine command;
  std::optional<Direction> direction;
  bool options_ended = false;

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // Single-dash arguments such as "-1000" or "-INF" reach here as amounts. Once "--" has been
    // seen, every argument does, including ones that begin with "--".
    if (options_ended || !arg.starts_with("--")) {
      command.amounts.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }

    const std::string_view body = arg.substr(2);
    // The split is at the first "=", so "--locale=a=b" gives the value "a=b". With no "=",
    // substr(0, npos) is the whole body.
    const std::size_t equals = body.find('=');
    const OptionInfo& option = FindOption(body.substr(0, equals));
    std::optional<std::string_view> value;
    if (equals != std::string_view::npos) {
      // For example, "--help=x" is refused.
      if (!option.takes_value) {
        throw UsageError("option " + Quoted("--" + std::string(option.name)) +
                         " doesn't allow an argument");
      }
      value = body.substr(equals + 1);
    } else if (option.takes_value) {
      // A value-taking option given as the last argument has nothing to consume.
      if (i + 1 == args.size()) {
        throw UsageError("option " + Quoted("--" + std::string(option.name)) +
                         " requires an argument");
      }
      // The next argument is taken as it is, even when it begins with "--": "--locale --to-euro"
      // sets the locale name "--to-euro".
      value = args[++i];
    }

    switch (option.id) {
      case OptionId::ToEuro:
      case OptionId::ToLire: {
        const Direction chosen =
            option.id == OptionId::ToEuro ? Direction::ToEuro : Direction::ToLire;
        // Repeating the same direction is allowed; only the two opposite directions conflict.
        if (direction && *direction != chosen) {
          throw UsageError("'--to-euro' and '--to-lire' cannot be given together");
        }
        direction = chosen;
        break;
      }
      case OptionId::Locale:
        // Dereferencing `value` holds because every option reaching this case has takes_value set,
        // and the code above either filled `value` or threw.
        RejectControlCharacters(option.name, *value);
        command.locale = std::string(*value);
        break;
      case OptionId::DecimalMark:
        command.overrides.DecimalMark = ParseMark(option.name, *value);
        break;
      case OptionId::GroupMark:
        command.overrides.GroupMark = ParseMark(option.name, *value);
        break;
      case OptionId::CurrencySymbol:
        command.overrides.CurrencySymbol = ParseSymbol(option.name, *value);
        break;
      case OptionId::CurrencyPattern:
        command.overrides.CurrencyPattern = ParsePattern(option.name, *value);
        break;
      case OptionId::NegCurrencyPattern:
        command.overrides.NegCurrencyPattern = ParsePattern(option.name, *value);
        break;
      // Returning here skips every later argument and the required direction. Errors in earlier
      // arguments have already been thrown.
      case OptionId::Help:
        command.action = CommandLine::Action::Help;
        return command;
      case OptionId::Version:
        command.action = CommandLine::Action::Version;
        return command;
    }
  }

  // This check runs only after all arguments are read, so the direction may come anywhere among
  // options and amounts.
  if (!direction) throw UsageError("one of '--to-euro' and '--to-lire' is required");
  command.direction = *direction;
  return command;
}

std::string_view HelpText() {
  return R"(Usage: pavik-convert --to-euro|--to-lire [OPTION]... [AMOUNT]...
Convert each AMOUNT between lire and euro at 1936.27 lire to one euro and print one
line for it: the text that the Pavik window shows as its result. With no AMOUNT,
convert standard input line by line, writing each result as soon as its line is read.

  --to-euro                lire to euro, rounded half up to cents
  --to-lire                euro to lire, rounded half up to whole lire, written as a
                             money amount
  --locale=NAME            take the number and currency settings from locale NAME
                             instead of the locale configured for the whole system
  --decimal-mark=C         decimal mark of the results, one byte
  --group-mark=C           mark between groups of three digits, one byte
  --currency-symbol=TEXT   currency symbol, at most 255 bytes
  --currency-pattern=N     layout of amounts that are not negative, 0 to 255
                             (0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"; above 3 acts as 3)
  --neg-currency-pattern=N layout of negative amounts, 0 to 255 (above 15 acts as 15)
  --help                   display this help and exit
  --version                output version information and exit

An empty C gives a mark of code 0, which is left out of what is printed. The five
settings options apply on top of the chosen locale, in any order; their values and
NAME may hold no control character (codes 0 to 31 and 127). A control character
in a locale's own marks or symbol is printed as \xHH ("\x0a" for a line feed), so
that every result stays on its one line. An option may be shortened to any prefix
that no other option shares.

Amounts are read with "." as decimal mark whatever the settings; text after the
number is ignored. Every argument that does not begin with "--" is an amount,
negative ones included; after "--" every argument is. A carriage return at the end
of an input line is not part of its amount. Only the first 32,767 characters of an
amount after its leading white space are read, as in the window: "1e" followed by
40,000 zeros and "5" reads as 1.

An amount that cannot be converted prints an empty line, and standard error names
it by its line (or argument) number: "line 3: Floating point overflow.".

Exit status: 0 if every amount converted, 1 if one did not or if reading or writing
failed, 2 for a command line that cannot be run.
)";
}

// The text is built on the first call and kept in a static, so the returned view stays valid for
// the rest of the run.
std::string_view VersionText() {
  // The copyright line and the licence are LICENSE's (cmake/PavikLicense.cmake).
  static const std::string text =
      "pavik-convert (" + std::string(product::Name) + ") " + std::string(product::Version) + "\n" +
      PAVIK_COPYRIGHT
      "\n"
      "License " PAVIK_LICENSE_SPDX " <https://spdx.org/licenses/" PAVIK_LICENSE_SPDX
      ".html>.\n"
      "This is free software: you are free to change and redistribute it.\n"
      "There is NO WARRANTY, to the extent permitted by law.\n";
  return text;
}

// The first line is the same as the first line of HelpText.
std::string_view UsageHint() {
  return "Usage: pavik-convert --to-euro|--to-lire [OPTION]... [AMOUNT]...\n"
         "Try 'pavik-convert --help' for more information.\n";
}

}  // namespace pavik::cli
