#include "platform/web/intl_fields.h"

#include <algorithm>
#include <iterator>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace pavik::web {
namespace {

// Each money text as a shape: "$" the symbol, "N" the number, "-" the sign, " " a blank,
// "(" and ")" the parentheses. glibc's negative texts by [n_sign_posn][n_cs_precedes]
// [n_sep_by_space], as strfmon writes them with the sign "-" (platform/lconv_fields.cpp has
// the layouts they give).
constexpr std::array<std::array<std::array<std::string_view, 3>, 2>, 5> kGlibcNegativeShapes{{
    {{{"(N$)", "(N $)", "(N$)"}, {"($N)", "($ N)", "($N)"}}},
    {{{"-N$", "-N $", "-N$"}, {"-$N", "-$ N", "- $N"}}},
    {{{"N$-", "N $-", "N$ -"}, {"$N-", "$ N-", "$N-"}}},
    {{{"N-$", "N -$", "N- $"}, {"-$N", "-$ N", "- $N"}}},
    {{{"N$-", "N $-", "N$ -"}, {"$-N", "$- N", "$ -N"}}},
}};

// The code points of a UTF-8 text; a byte that does not begin a whole sequence stands for
// itself.
template <class Visit>
void ForEachCodePoint(std::string_view text, Visit visit) {
  const auto continues = [&text](std::size_t at) {
    return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0u) == 0x80u;
  };
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0xC0 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    bool whole = length > 1;
    for (std::size_t k = 1; whole && k < length; ++k) whole = continues(i + k);
    if (!whole) {
      visit(char32_t{lead});
      ++i;
      continue;
    }
    char32_t point = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k)
      point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    visit(point);
    i += length;
  }
}

bool IsBlank(char32_t point) {
  return point == U' ' || point == U'\u00A0' || (point >= U'\u2000' && point <= U'\u200A') ||
         point == U'\u202F' || point == U'\u205F' || point == U'\u3000';
}

bool IsNumberPart(std::string_view type) {
  return type == "integer" || type == "group" || type == "decimal" || type == "fraction" ||
         type == "nan" || type == "infinity";
}

// The shape of a money text's parts; runs of blanks become one, blanks at either end go.
std::string ShapeOf(const IntlParts& parts) {
  std::string shape;
  const auto put = [&shape](char token) {
    if (token == ' ' && (shape.empty() || shape.back() == ' ')) return;
    if (token == 'N' && !shape.empty() && shape.back() == 'N') return;
    shape += token;
  };
  for (const IntlPart& part : parts) {
    if (IsNumberPart(part.type)) {
      put('N');
    } else if (part.type == "currency") {
      put('$');
    } else if (part.type == "minusSign") {
      put('-');
    } else if (part.type == "literal") {
      ForEachCodePoint(part.value, [&put](char32_t point) {
        if (IsBlank(point)) put(' ');
        if (point == U'(' || point == U')') put(static_cast<char>(point));
      });
    }
  }
  if (!shape.empty() && shape.back() == ' ') shape.pop_back();
  return shape;
}

std::string WithoutBlanks(std::string_view shape) {
  std::string bare;
  std::copy_if(shape.begin(), shape.end(), std::back_inserter(bare),
               [](char c) { return c != ' '; });
  return bare;
}

struct SignFields {
  char cs_precedes = CHAR_MAX;
  char sep_by_space = CHAR_MAX;
  char sign_posn = CHAR_MAX;
};

// The field combination whose glibc text has this shape. Failing that, the nearest: a shape
// with one blank fewer that glibc writes (the first blank dropped first), then the shape with
// no blanks at all, as the glibc layer takes the layout without its blank.
SignFields NegativeFieldsOfShape(std::string_view shape) {
  const auto find = [](std::string_view wanted) -> std::optional<SignFields> {
    for (char sep = 0; sep < 3; ++sep)
      for (char posn = 0; posn < 5; ++posn)
        for (char cs = 0; cs < 2; ++cs) {
          const auto index = [](char value) { return static_cast<std::size_t>(value); };
          if (kGlibcNegativeShapes[index(posn)][index(cs)][index(sep)] == wanted)
            return SignFields{cs, sep, posn};
        }
    return std::nullopt;
  };
  if (auto exact = find(shape)) return *exact;
  for (std::size_t blank = shape.find(' '); blank != std::string_view::npos;
       blank = shape.find(' ', blank + 1)) {
    std::string fewer(shape);
    fewer.erase(blank, 1);
    if (auto near = find(fewer)) return *near;
  }
  if (auto bare = find(WithoutBlanks(shape))) return *bare;
  return {};
}

std::string FirstOfType(const IntlParts& parts, std::string_view type) {
  for (const IntlPart& part : parts)
    if (part.type == type) return part.value;
  return {};
}

}  // namespace

NumericFields NumericFieldsOfParts(const IntlParts& number) {
  return NumericFields{FirstOfType(number, "decimal"), FirstOfType(number, "group")};
}

MonetaryFields MonetaryFieldsOfParts(const IntlParts& positive, const IntlParts& negative) {
  MonetaryFields fields;
  fields.currency_symbol = FirstOfType(positive, "currency");
  // The positive sign is empty, so only the symbol's side and its blank count.
  const std::string shape = ShapeOf(positive);
  const auto symbol = shape.find('$');
  const auto number = shape.find('N');
  if (symbol != std::string::npos && number != std::string::npos) {
    const bool before = symbol < number;
    const std::size_t between = before ? number - symbol : symbol - number;
    fields.p_cs_precedes = before ? 1 : 0;
    fields.p_sep_by_space = between > 1 ? 1 : 0;
    fields.p_sign_posn = 1;
  }
  const SignFields sign = NegativeFieldsOfShape(ShapeOf(negative));
  fields.n_cs_precedes = sign.cs_precedes;
  fields.n_sep_by_space = sign.sep_by_space;
  fields.n_sign_posn = sign.sign_posn;
  return fields;
}

TRegionalSettings SettingsOfFormats(const IntlFormats& formats) {
  std::optional<MonetaryFields> monetary;
  if (!formats.positive.empty())
    monetary = MonetaryFieldsOfParts(formats.positive, formats.negative);
  return SettingsOfFields(NumericFieldsOfParts(formats.number), monetary);
}

std::optional<std::string> LanguageTagOf(std::string_view locale_name) {
  if (locale_name.empty() || locale_name == "C" || locale_name == "POSIX" ||
      locale_name.starts_with("C."))
    return std::nullopt;
  std::string tag(locale_name.substr(0, locale_name.find_first_of(".@")));
  std::replace(tag.begin(), tag.end(), '_', '-');
  return tag;
}

}  // namespace pavik::web
