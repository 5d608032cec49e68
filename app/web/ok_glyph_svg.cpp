// ok_glyph_svg FILE: writes the picture of the OK button's check mark that the page shows,
// drawn from the one description of it (forms/ok_glyph.h). Run by the build.
#include <cstdio>
#include <fstream>
#include <string>

#include "forms/ok_glyph.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: ok_glyph_svg FILE\n", stderr);
    return 2;
  }
  const std::string svg = pavik::OkGlyphSvg(/*enabled=*/true);
  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file << svg;
  file.close();
  if (!file) {
    std::fprintf(stderr, "ok_glyph_svg: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
