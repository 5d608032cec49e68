// The conversions of pavik-convert: each amount text goes the road of the window's buttons
// (ParseAmount, ConvertLireToEuro or ConvertEuroToLire, then the euro or lire result text with
// the run's settings) and gives one output line, the result text or, after a fault, nothing.
//
// A fault is reported on the error output as its line number (the argument's position for
// amounts given as arguments, counted from 1) and the error box's text:
// "line 3: Floating point overflow." The run goes on with the next amount.
//
// A mark of code 0 (an empty regional setting) writes a byte of code 0 into the result text;
// it is left out of what is printed, so such a mark shows as no mark at all. Any other control
// character that a locale's marks or symbol hold is printed as \xHH ("\x0a" for a line feed),
// so that every result stays on its one line (cli/printable.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "cli/command_line.h"
#include "cli/line_reader.h"
#include "cli/output_buffer.h"
#include "cli/text_buffer.h"
#include "cli/worker_pool.h"
#include "core/lire_text.h"
#include "core/parse_amount.h"
#include "core/regional_settings.h"

namespace pavik::cli {

class AmountConverter {
 public:
  AmountConverter(Direction direction, TRegionalSettings settings);

  // Appends the result line of `amount` to `out` (its text and "\n") and returns true; after a
  // fault, appends only the "\n", puts the fault's message into `message` and returns false.
  bool Convert(std::string_view amount, TextBuffer& out, std::string& message) const;

  Direction Towards() const { return direction_; }
  const TRegionalSettings& Settings() const { return settings_; }
  // The lire text's layout of these settings, prepared once for the run.
  const LireTextLayout& LireLayout() const { return lire_layout_; }
  // The bytes that one line's result text and its "\n" may take while they are written.
  std::size_t LineRoom() const { return line_room_; }
  // A mark or the symbol holds a control character, code 0 included.
  bool HasUnprintable() const { return has_unprintable_; }

 private:
  Direction direction_;
  TRegionalSettings settings_;
  LireTextLayout lire_layout_;
  std::size_t line_room_;
  bool has_unprintable_;
};

// "line N: MESSAGE." and a newline.
void AppendFaultReport(TextBuffer& out, std::uint64_t line_number, std::string_view message);

// Converts every line of `input` into one line of `out`, flushing `out` and then `errors` each
// time the lines read so far are used up, before the next read can wait for more input.
// Returns true when every amount converted. Throws ReadError and WriteError (of `out` only:
// the error output is written as well as it can be).
//
// With more than one worker, each chunk that `input` reads with many lines is a piece that
// `workers` convert while the next chunks are read, each into texts of its own; the pieces'
// results and fault reports are written in the order of their lines as soon as each is done,
// so the output is the same byte for byte whatever the count of workers and however the input
// arrives. As many pieces may be in flight as `input` has buffers.
bool ConvertLines(const AmountConverter& converter, LineReader& input, OutputBuffer& out,
                  OutputBuffer& errors, WorkerPool& workers);

// A chunk size for `input` and the count of its buffers: pieces of a fraction of a millisecond's
// work, enough of them that every worker stays busy while the oldest piece is still converted,
// and in all little memory, since every page of it costs a fault the first time it is touched.
inline constexpr std::size_t kParallelChunk = std::size_t{1} << 14;
constexpr std::size_t ParallelBuffers(unsigned workers) { return 2 * std::size_t{workers} + 2; }

// The same for amounts given as arguments.
bool ConvertAmounts(const AmountConverter& converter, std::span<const std::string_view> amounts,
                    OutputBuffer& out, OutputBuffer& errors);

}  // namespace pavik::cli
