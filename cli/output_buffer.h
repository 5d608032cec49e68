// Output to a file descriptor through one large buffer, written with write(2) in big pieces.
//
// Text is appended to Text() and leaves the process only at Flush (or FlushIfFull), so that
// the per-line cost is an append. Partial writes and EINTR are retried until everything is
// written. A failed write throws WriteError and leaves the unwritten text in the buffer.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string_view>

#include "cli/text_buffer.h"

namespace pavik::cli {

// A failed write(2); what() is the system's text for `error_number`.
class WriteError : public std::runtime_error {
 public:
  explicit WriteError(int error_number);
  int ErrorNumber() const { return error_number_; }

 private:
  int error_number_;
};

class OutputBuffer {
 public:
  static constexpr std::size_t kDefaultFlushSize = std::size_t{1} << 17;

  explicit OutputBuffer(int fd, std::size_t flush_size = kDefaultFlushSize);

  TextBuffer& Text() { return text_; }

  // Writes everything appended so far. Throws WriteError.
  void Flush();

  // Writes what it can and drops the rest: for an output that only informs, whose failure has
  // nowhere to be reported. False when something was dropped.
  bool TryFlush() noexcept;

  // Appends `text`; a text of kDirectWrite bytes or more, or one that would pass the flush
  // size, is written as it is after what the buffer holds, without a copy. Throws WriteError.
  static constexpr std::size_t kDirectWrite = std::size_t{1} << 12;
  void Put(std::string_view text);

  // Flush only once the buffer has grown to flush_size: a chunk of short input lines can
  // expand into much longer results (a long currency symbol), and memory stays bounded.
  void FlushIfFull() {
    if (text_.Size() >= flush_size_) Flush();
  }
  std::size_t FlushSize() const { return flush_size_; }

 private:
  int fd_;
  std::size_t flush_size_;
  TextBuffer text_;
};

}  // namespace pavik::cli
