// The lire result as a screen reader is given it.
//
// Speech engines read a number by its marks: a group mark splits it ("1.936.270" is read as
// three numbers in Italian, "1 .936 .270" once the speech pre-processing has spaced the marks)
// and a currency symbol is spoken as a word in front of it. The spoken lire text is the lire
// text's number alone: its digits without group marks and its sign, with neither symbol nor
// currency layout, rounded exactly as the lire text rounds. Amounts of 10^18 and more take the
// lire text's scientific form, INF and NAN stay as they are. The euro text has no group marks
// and is spoken as it is shown. Nothing here fails.
#pragma once

#include <string>

#include "core/regional_settings.h"

namespace pavik {

std::string SpokenLireText(double lire, const TRegionalSettings& settings);
std::string SpokenLireText(double lire);  // with the process's RegionalSettings

}  // namespace pavik
