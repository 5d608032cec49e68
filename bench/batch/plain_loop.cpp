// The plain peer of pavik-convert's batch mode: each line read with fgets, converted with
// strtod and one division, written with snprintf("%.2f"), through stdio buffers of 1 MiB.
// It is what a careful programmer writes first; it neither rounds half up nor writes the
// converter's texts, so it sets the pace that the converter's exact arithmetic must beat.
#include <cstddef>
#include <cstdio>
#include <cstdlib>

int main() {
  static char in_buffer[1 << 20];
  static char out_buffer[1 << 20];
  std::setvbuf(stdin, in_buffer, _IOFBF, sizeof in_buffer);
  std::setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);
  char line[4096];
  char text[64];
  while (std::fgets(line, sizeof line, stdin) != nullptr) {
    const double lire = std::strtod(line, nullptr);
    const int length = std::snprintf(text, sizeof text, "%.2f\n", lire / 1936.27);
    std::fwrite(text, 1, static_cast<std::size_t>(length), stdout);
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
