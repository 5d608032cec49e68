// The locale configuration reader on arbitrary bytes. Besides what the sanitizers catch, two
// properties of any text are checked: the locales it gives read back the same from the plain
// assignments that name them, and an LC_ALL assignment appended on a line of its own wins over
// everything before it (so that no quote or escape of the text runs past its line).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/locale_settings.h"

namespace {

[[noreturn]] void Mismatch(const char* what) {
  std::fprintf(stderr, "locale configuration mismatch: %s\n", what);
  std::abort();
}

bool Plain(const std::string& value) { return value.find_first_of("'\n") == std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const pavik::ConfiguredLocale got = pavik::ConfiguredLocaleOfText(text);
  if (got.numeric.find('\n') != std::string::npos || got.monetary.find('\n') != std::string::npos)
    Mismatch("a value runs over its line");

  if (Plain(got.numeric) && Plain(got.monetary)) {
    const std::string again =
        "LC_NUMERIC='" + got.numeric + "'\nLC_MONETARY='" + got.monetary + "'\n";
    if (!(pavik::ConfiguredLocaleOfText(again) == got)) Mismatch("the values do not read back");
  }

  const pavik::ConfiguredLocale last = pavik::ConfiguredLocaleOfText(text + "\nLC_ALL=xx_XX\n");
  if (!(last == pavik::ConfiguredLocale{"xx_XX", "xx_XX"})) Mismatch("a later LC_ALL lost");
  return 0;
}
