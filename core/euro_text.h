// The euro result text, and the general number layout that it and the lire text share.
//
// GeneralNumberText lays out the decimal digits of a double (core/decimal_digits.h, at the
// precision asked for) in fixed notation for PointPosition -3..precision and in scientific
// notation ("1.5E-5", "1E15") otherwise, with the given decimal mark, no group marks and no
// trailing zeros. The euro text is that layout at precision 15. Nothing here fails.
#pragma once

#include <string>

#include "core/regional_settings.h"

namespace pavik {

// The general layout at `precision` (2..18) with `decimal_mark`; "INF" and "NAN" carry no sign.
void AppendGeneralNumberText(std::string& out, double value, int precision, char decimal_mark);
std::string GeneralNumberText(double value, int precision, char decimal_mark);

// The euro result text: the general layout at precision 15 with the settings' DecimalMark.
void AppendEuroText(std::string& out, double euro, const TRegionalSettings& settings);
std::string FormatEuroText(double euro, const TRegionalSettings& settings);
std::string FormatEuroText(double euro);  // with the process's RegionalSettings

}  // namespace pavik
