// The lire result text: a whole number of lire as a money amount in the regional currency
// style, grouped by threes with GroupMark, no decimals, laid out by one of four positive or
// sixteen negative layouts with CurrencySymbol written whole. Amounts of 10^18 and more in
// magnitude take the general scientific layout at 18 digits, with neither symbol nor layout.
// An amount that is not whole rounds half away from zero on its first dropped digit. The sign
// of one that rounds to "0" follows its digits: from 0.1 up to 0.5 in magnitude it has a
// digit before the cut, rounded away, and keeps its sign (-0.4 takes the negative layout);
// below 0.1 it has no digit to keep at all and is zero, which is not negative (-0.04 takes
// the positive layout). Zero of either sign takes the positive layout; infinities give "INF"
// and NaNs "NAN", with no sign, symbol or layout.
// Nothing here fails; the text has no length limit beyond the symbol's own.
#pragma once

#include <string>

#include "core/regional_settings.h"

namespace pavik {

void AppendLireText(std::string& out, double lire, const TRegionalSettings& settings);
std::string FormatLireText(double lire, const TRegionalSettings& settings);
std::string FormatLireText(double lire);  // with the process's RegionalSettings

}  // namespace pavik
