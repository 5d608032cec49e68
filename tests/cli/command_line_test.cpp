/*
 * Tests how ParseCommandLine turns argument lists into a CommandLine and how SettingOverrides
 * apply. Parse keeps each argument list alive, and UsageMessage turns a thrown UsageError into its
 * text. The cases cover option order, "--", prefixes, the ranges of marks, patterns and the
 * symbol, which of several repeated settings wins, and the wording of errors. Errors are checked
 * by substrings of their message, which must also hold no raw control character and stay short.
 * The help, version and usage texts are checked for the phrases and options they must contain.
 */
#include "cli/command_line.h"
#include "cli/printable.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "product/product.h"

namespace pavik::cli {
namespace {

// The amounts of a CommandLine are views into the arguments, which must outlive it as argv
// does; a list never moves what it holds.
CommandLine Parse(const std::vector<std::string>& args) {
  // Static, so every parsed list lives until the program ends; each call adds one and none is
  // freed.
  static std::list<std::vector<std::string>> kept;
  kept.push_back(args);
  std::vector<const char*> pointers;
  // The pointer vector is destroyed on return, so only views into the kept strings stay valid in
  // the result.
  for (const std::string& arg : kept.back()) pointers.push_back(arg.c_str());
  return ParseCommandLine(pointers);
}

// Copies the amount views into strings so they compare with a vector of expected texts.
std::vector<std::string> Amounts(const CommandLine& command) {
  return {command.amounts.begin(), command.amounts.end()};
}

// The message of the usage error that `args` give, or "" when they parse.
std::string UsageMessage(const std::vector<std::string>& args) {
  // Only UsageError is caught: any other exception leaves the helper and fails the calling test.
  try {
    Parse(args);
  } catch (const UsageError& error) {
    return error.what();
  }
  return "";
}

TEST(CommandLineTest, DirectionAndAmountsInAnyOrder) {
  struct Case {
    std::vector<std::string> args;
    Direction direction;
    std::vector<std::string> amounts;
  };
  // Each case gives the arguments, the direction expected and the amounts in the order typed;
  // options may stand before, between or after amounts.
  const Case cases[] = {
      {{"--to-euro"}, Direction::ToEuro, {}},
      {{"--to-lire", "1"}, Direction::ToLire, {"1"}},
      {{"1", "--to-lire", "2"}, Direction::ToLire, {"1", "2"}},
      // negative amounts and a lone dash are amounts, not options
      {{"--to-euro", "-1000", "-", "-INF", "-x"}, Direction::ToEuro, {"-1000", "-", "-INF", "-x"}},
      // after "--" every argument is an amount, options and a second "--" too
      {{"--to-euro", "--", "--to-lire", "--", "5"}, Direction::ToEuro, {"--to-lire", "--", "5"}},
      // the empty argument is an amount (the empty text)
      {{"", "--to-euro"}, Direction::ToEuro, {""}},
      // giving the same direction twice is no conflict
      {{"--to-lire", "--to-lire"}, Direction::ToLire, {}},
      // unambiguous prefixes
      {{"--to-e", "7"}, Direction::ToEuro, {"7"}},
      {{"--to-l"}, Direction::ToLire, {}},
  };
  for (const Case& c : cases) {
    // Names the case's arguments in any failure below.
    SCOPED_TRACE(testing::PrintToString(c.args));
    const CommandLine command = Parse(c.args);
    EXPECT_EQ(command.action, CommandLine::Action::Convert);
    EXPECT_EQ(command.direction, c.direction);
    EXPECT_EQ(Amounts(command), c.amounts);
  }
}

TEST(CommandLineTest, ValuesSeparateOrAfterEquals) {
  EXPECT_EQ(Parse({"--to-euro", "--locale", "it_IT.UTF-8"}).locale, "it_IT.UTF-8");
  EXPECT_EQ(Parse({"--to-euro", "--locale=it_IT.UTF-8"}).locale, "it_IT.UTF-8");
  // Without --locale the field stays unset rather than empty.
  EXPECT_EQ(Parse({"--to-euro"}).locale, std::nullopt);
  // A separate value is taken whatever it looks like, as the option asks for one.
  const CommandLine dashes = Parse({"--currency-symbol", "--", "--to-lire", "--", "-5"});
  EXPECT_EQ(dashes.overrides.CurrencySymbol, "--");
  // Trace: the first "--" is taken as the symbol's value, so "--to-lire" is still read as an
  // option, the next "--" ends the options and "-5" is the only amount.
  EXPECT_EQ(dashes.direction, Direction::ToLire);
  EXPECT_EQ(Amounts(dashes), std::vector<std::string>{"-5"});
  // Only the first "=" separates; the rest belongs to the value.
  EXPECT_EQ(Parse({"--to-lire", "--currency-symbol=a=b"}).overrides.CurrencySymbol, "a=b");
  // "--neg" is a prefix of --neg-currency-pattern alone, so it sets that field.
  EXPECT_EQ(Parse({"--to-lire", "--neg=3"}).overrides.NegCurrencyPattern, 3);
  // "--currency-s" settles between --currency-symbol and --currency-pattern, unlike "--c" in the
  // error cases.
  EXPECT_EQ(Parse({"--to-lire", "--currency-s", "L."}).overrides.CurrencySymbol, "L.");
}

TEST(CommandLineTest, MarksAreOneByteOrEmptyForCodeZero) {
  struct Case {
    std::string value;
    std::optional<char> mark;  // none: a usage error
  };
  // A mark is one byte, not one character: the empty value stands for code 0, and a character that
  // takes several bytes in UTF-8 is rejected.
  const Case cases[] = {
      {",", ','},
      {".", '.'},
      {"'", '\''},
      {" ", ' '},
      {"", '\0'},
      {"\xA0", '\xA0'},  // one byte of 0x80 or above is one byte
      {"ab", std::nullopt},
      {",,", std::nullopt},
      {"\xE2\x80\x99", std::nullopt},  // U+2019 in UTF-8: three bytes
      {"\xC2\xA0", std::nullopt},      // U+00A0 in UTF-8: two bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.value));
    // Both mark options share one rule, so each case runs through both, in the separate and the
    // joined spelling.
    for (const std::string option : {"--decimal-mark", "--group-mark"}) {
      if (!c.mark) {
        // With a separate value the message must name the option; the joined spelling only has to
        // fail.
        EXPECT_NE(UsageMessage({"--to-lire", option, c.value}).find(option), std::string::npos);
        EXPECT_NE(UsageMessage({"--to-lire", option + "=" + c.value}), "");
        continue;
      }
      const SettingOverrides separate = Parse({"--to-lire", option, c.value}).overrides;
      const SettingOverrides joined = Parse({"--to-lire", option + "=" + c.value}).overrides;
      // A pointer to member picks the field the option sets, so one comparison serves both
      // options.
      const auto& field = option == "--decimal-mark" ? &SettingOverrides::DecimalMark
                                                     : &SettingOverrides::GroupMark;
      EXPECT_EQ(separate.*field, c.mark);
      EXPECT_EQ(joined.*field, c.mark);
    }
  }
}

TEST(CommandLineTest, PatternsAreDecimalNumbersUpTo255) {
  struct Case {
    std::string value;
    std::optional<std::uint8_t> pattern;
  };
  // Only plain decimal digits from 0 to 255 pass: leading zeros are allowed, but signs, blanks,
  // hex and anything above 255 are errors, whereas PatternNumberOf on Windows reads "-1" as 255
  // and "256" as 0.
  const Case cases[] = {
      {"0", 0},
      {"3", 3},
      {"15", 15},
      {"16", 16},
      {"255", 255},
      {"007", 7},
      {"256", std::nullopt},
      {"1000", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"-1", std::nullopt},
      {"+1", std::nullopt},
      {" 3", std::nullopt},
      {"3 ", std::nullopt},
      {"", std::nullopt},
      {"x", std::nullopt},
      {"0x1", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.value));
    for (const std::string option : {"--currency-pattern", "--neg-currency-pattern"}) {
      if (!c.pattern) {
        // Only the joined spelling is tried here, and its message must name the option.
        EXPECT_NE(UsageMessage({"--to-lire", option + "=" + c.value}).find(option),
                  std::string::npos);
        continue;
      }
      const SettingOverrides overrides = Parse({"--to-lire", option + "=" + c.value}).overrides;
      EXPECT_EQ(
          option == "--currency-pattern" ? overrides.CurrencyPattern : overrides.NegCurrencyPattern,
          c.pattern);
    }
  }
}

TEST(CommandLineTest, CurrencySymbolHasAtMost255Bytes) {
  // 255 bytes is the longest symbol accepted; one byte more is an error whose message gives the
  // limit.
  const std::string longest(255, 'L');
  EXPECT_EQ(Parse({"--to-lire", "--currency-symbol", longest}).overrides.CurrencySymbol, longest);
  // An empty joined value gives the empty symbol, not an unset one.
  EXPECT_EQ(Parse({"--to-lire", "--currency-symbol="}).overrides.CurrencySymbol, "");
  // A three-byte UTF-8 symbol passes unchanged: the limit counts bytes, and the symbol, unlike a
  // mark, is not held to one byte.
  EXPECT_EQ(Parse({"--to-lire", "--currency-symbol=\xE2\x82\xAC"}).overrides.CurrencySymbol,
            "\xE2\x82\xAC");
  EXPECT_NE(UsageMessage({"--to-lire", "--currency-symbol", longest + "L"}).find("255"),
            std::string::npos);
}

TEST(CommandLineTest, LaterSettingWins) {
  // Each repeated option replaces its earlier value, also across the direction option; the group
  // mark, never given, stays unset.
  const SettingOverrides overrides = Parse({"--decimal-mark=,", "--to-euro", "--decimal-mark=;",
                                            "--currency-pattern=1", "--currency-pattern=2"})
                                         .overrides;
  EXPECT_EQ(overrides.DecimalMark, ';');
  EXPECT_EQ(overrides.CurrencyPattern, 2);
  EXPECT_EQ(overrides.GroupMark, std::nullopt);
}

TEST(CommandLineTest, OverridesReplaceOnlyTheFieldsGiven) {
  // Fields run decimal mark, group mark, symbol, pattern, negative pattern, as the later
  // expectations show.
  TRegionalSettings settings{',', '.', "L.", 2, 9};
  SettingOverrides none;
  // Overrides with nothing set change nothing.
  none.ApplyTo(settings);
  EXPECT_EQ(settings, (TRegionalSettings{',', '.', "L.", 2, 9}));

  SettingOverrides some;
  // Code 0 and the empty symbol are values that replace the field, not the absence of one.
  some.GroupMark = '\0';
  some.CurrencySymbol = "";
  some.NegCurrencyPattern = 15;
  some.ApplyTo(settings);
  EXPECT_EQ(settings, (TRegionalSettings{',', '\0', "", 2, 15}));

  SettingOverrides rest;
  rest.DecimalMark = '.';
  rest.CurrencyPattern = 255;
  // The second ApplyTo replaces only the two remaining fields and keeps what the first one set.
  rest.ApplyTo(settings);
  EXPECT_EQ(settings, (TRegionalSettings{'.', '\0', "", 255, 15}));
}

TEST(CommandLineTest, UsageErrorsNameTheirCause) {
  struct Case {
    std::vector<std::string> args;
    std::string in_message;
  };
  // Cases: no direction, amounts or a locale without a direction, two directions, an unknown or
  // ambiguous name, and an argument given to an option that takes none or missing for one that
  // needs it.
  const Case cases[] = {
      {{}, "--to-euro"},
      {{"1000"}, "required"},
      {{"--locale=C", "5"}, "required"},
      {{"--to-euro", "--to-lire"}, "together"},
      {{"--to-lire", "1", "--to-euro"}, "together"},
      {{"--to-euro", "--bogus"}, "'--bogus'"},
      {{"--to-euro", "--bogus=1"}, "'--bogus'"},
      {{"--to"}, "ambiguous"},
      {{"--to-euro", "--c=1"}, "'--currency-symbol'"},  // ambiguous, the candidates are named
      {{"--to-euro", "--c=1"}, "'--currency-pattern'"},
      {{"--to-euro=1"}, "doesn't allow an argument"},
      {{"--to-euro", "--help=x"}, "doesn't allow an argument"},
      {{"--to-euro", "--locale"}, "requires an argument"},
      {{"--to-euro", "--group-mark"}, "requires an argument"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const std::string message = UsageMessage(c.args);
    // The whole message is printed on failure.
    EXPECT_NE(message.find(c.in_message), std::string::npos) << message;
  }
}

TEST(CommandLineTest, ControlCharactersInValuesAreRejected) {
  struct Case {
    std::string option;
    std::string value;
  };
  // Each value holds a control byte, DEL among them, and every option that takes text is covered.
  const Case cases[] = {
      {"--decimal-mark", "\n"},      {"--group-mark", "\r"},
      {"--decimal-mark", "\t"},      {"--group-mark", "\x7f"},
      {"--currency-symbol", "a\nb"}, {"--currency-symbol", "\x1b[2J"},
      {"--currency-symbol", "L.\r"}, {"--locale", "it_IT.UTF-8\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.option + "=" + c.value));
    // The joined and the separate spelling must give the same refusal.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--to-lire", c.option + "=" + c.value},
          std::vector<std::string>{"--to-lire", c.option, c.value}}) {
      const std::string message = UsageMessage(args);
      EXPECT_NE(message.find("control characters are not allowed"), std::string::npos) << message;
      EXPECT_FALSE(HasControlCharacter(message)) << "the value is quoted escaped";
    }
  }
  // Blanks, high bytes and the empty mark stay what they were.
  EXPECT_EQ(Parse({"--to-lire", "--group-mark= "}).overrides.GroupMark, ' ');
  EXPECT_EQ(Parse({"--to-lire", "--currency-symbol=L. \xE2\x82\xAC"}).overrides.CurrencySymbol,
            "L. \xE2\x82\xAC");
  EXPECT_EQ(Parse({"--to-lire", "--decimal-mark="}).overrides.DecimalMark, '\0');
}

TEST(CommandLineTest, HelpSaysHowLongAmountsAndControlCharactersAreTreated) {
  // The help must keep these phrases word for word, line break included.
  const std::string_view help = HelpText();
  EXPECT_NE(help.find("first 32,767 characters"), std::string_view::npos);
  EXPECT_NE(help.find("\"1e\" followed by\n40,000 zeros and \"5\" reads as 1"),
            std::string_view::npos);
  EXPECT_NE(help.find("printed as \\xHH"), std::string_view::npos);
}

TEST(CommandLineTest, MessagesQuoteWhatWasTypedEscapedAndCut) {
  struct Case {
    std::vector<std::string> args;
    std::string in_message;
    const char* why;
  };
  // The expected text holds kQuotedBytes of these bytes followed by "..." after the closing quote.
  const std::string long_value(300, 'x');
  // The C1 case's literal is split after "\x9b" because a hex escape takes every hex digit after
  // it, so "2" would otherwise join the escape; the newline must come out as "\x0a".
  const Case cases[] = {
      {{"--to-euro", "--decimal-mark=\x1b[31m"}, "'\\x1b[31m'", "an escape sequence"},
      {{"--to-euro",
        "--currency-symbol=\x9b"
        "2J\n"},
       "'\\x9b2J\\x0a'",
       "a C1 control byte too"},
      {{"--to-euro", "--bogus\x07"}, "'--bogus\\x07'", "an unknown option's name"},
      {{"--to-euro", "--decimal-mark=a\\b"}, "'a\\\\b'", "a backslash is doubled"},
      {{"--to-euro", "--decimal-mark=" + long_value},
       "'" + std::string(kQuotedBytes, 'x') + "'...",
       "a long value is cut"},
      {{"--to-euro", "--currency-pattern=" + long_value},
       "'" + std::string(kQuotedBytes, 'x') + "'...",
       "in every message"},
  };
  for (const Case& c : cases) {
    const std::string message = UsageMessage(c.args);
    EXPECT_NE(message.find(c.in_message), std::string::npos) << c.why << ": " << message;
    EXPECT_FALSE(HasControlCharacter(message)) << c.why;
    // Cutting keeps every message under 200 bytes, even with a 300-byte value.
    EXPECT_LT(message.size(), 200u) << c.why;
  }
}

TEST(CommandLineTest, HelpAndVersionActWhereTheyAreRead) {
  struct Case {
    std::vector<std::string> args;
    CommandLine::Action action;
  };
  const Case cases[] = {
      {{"--help"}, CommandLine::Action::Help},
      {{"--version"}, CommandLine::Action::Version},
      {{"--he"}, CommandLine::Action::Help},
      {{"--v"}, CommandLine::Action::Version},
      // no direction needed, and what follows is not looked at
      {{"1", "--help", "--bogus", "--to-euro", "--to-lire"}, CommandLine::Action::Help},
      {{"--to-euro", "--version", "--help"}, CommandLine::Action::Version},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(Parse(c.args).action, c.action);
  }
  // What comes before is: an error there is reported instead.
  EXPECT_NE(UsageMessage({"--bogus", "--help"}), "");
  EXPECT_NE(UsageMessage({"--decimal-mark=ab", "--version"}), "");
  // After "--", "--help" is an amount.
  EXPECT_EQ(Amounts(Parse({"--to-euro", "--", "--help"})), std::vector<std::string>{"--help"});
}

TEST(CommandLineTest, VersionAndUsageTexts) {
  const std::string version(VersionText());
  // The first line is the program name, then the product name in parentheses, then its version;
  // the text ends with a newline.
  EXPECT_EQ(version.substr(0, version.find('\n')),
            "pavik-convert (" + std::string(product::Name) + ") " + std::string(product::Version));
  EXPECT_EQ(version.back(), '\n');
  const std::string hint(UsageHint());
  // rfind from position 0 can only match at the start, so this is a prefix check.
  EXPECT_EQ(hint.rfind("Usage: pavik-convert ", 0), 0u);
  EXPECT_NE(hint.find("Try 'pavik-convert --help'"), std::string::npos);
  const std::string help(HelpText());
  EXPECT_EQ(help.rfind("Usage: pavik-convert ", 0), 0u);
  for (const char* option :
       {"--to-euro", "--to-lire", "--locale", "--decimal-mark", "--group-mark", "--currency-symbol",
        "--currency-pattern", "--neg-currency-pattern", "--help", "--version"}) {
    // Every option the parser takes must be named in the help.
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace pavik::cli
