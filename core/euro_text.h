// The euro result text, and the general number layout that it and the lire text share.
//
// GeneralNumberText lays out the decimal digits of a double (core/decimal_digits.h, at the
// precision asked for) in fixed notation for PointPosition -3..precision and in scientific
// notation ("1.5E-5", "1E15") otherwise, with the given decimal mark, no group marks and no
// trailing zeros. The euro text is that layout at precision 15. Nothing here fails but
// WriteLireToEuroText, which converts too.
//
// The Write functions put the text at `out` and return its end; they may store digits in
// fixed-width pieces, so they need kNumberTextRoom bytes there, and leave what lies past the
// end undefined. The Append and Format functions are built on them.
#pragma once

#include <cstddef>
#include <string>

#include "core/regional_settings.h"

namespace pavik {

// The longest text of the general layout: a sign, 18 digits, the mark, "E-" and three exponent
// digits ("-1.23456789012345678E-308").
inline constexpr std::size_t kGeneralNumberTextMax = 25;
// The bytes a Write function may touch at `out`.
inline constexpr std::size_t kNumberTextRoom = 48;

// The general layout at `precision` (2..18) with `decimal_mark`; "INF" and "NAN" carry no sign.
char* WriteGeneralNumberText(char* out, double value, int precision, char decimal_mark);
void AppendGeneralNumberText(std::string& out, double value, int precision, char decimal_mark);
std::string GeneralNumberText(double value, int precision, char decimal_mark);

// The euro result text: the general layout at precision 15 with the settings' DecimalMark.
char* WriteEuroText(char* out, double euro, char decimal_mark);
// The euro text of ConvertLireToEuro(lire): WriteEuroText(out, ConvertLireToEuro(lire),
// decimal_mark) in one step, for the batch: the cents that the conversion rounds to are
// written without the double between them. Throws as ConvertLireToEuro does.
char* WriteLireToEuroText(char* out, double lire, char decimal_mark);
void AppendEuroText(std::string& out, double euro, const TRegionalSettings& settings);
std::string FormatEuroText(double euro, const TRegionalSettings& settings);
std::string FormatEuroText(double euro);  // with the process's RegionalSettings

}  // namespace pavik
