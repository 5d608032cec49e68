#include "core/spoken_text.h"

#include <algorithm>

#include "core/lire_text.h"

namespace pavik {

std::string SpokenLireText(double lire, const TRegionalSettings& settings) {
  // The lire text with no symbol, the layouts "n" and "-n", and an empty group mark, which
  // stands in the text as a character of code 0 and is dropped.
  TRegionalSettings plain = settings;
  plain.GroupMark = '\0';
  plain.CurrencySymbol.clear();
  plain.CurrencyPattern = 0;
  plain.NegCurrencyPattern = 1;
  std::string text = FormatLireText(lire, plain);
  text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
  return text;
}

std::string SpokenLireText(double lire) { return SpokenLireText(lire, RegionalSettings); }

}  // namespace pavik
