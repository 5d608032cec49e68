#include "cli/line_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "cli/standard_streams.h"

namespace pavik::cli {

ReadError::ReadError(int error_number)
    : std::runtime_error(std::strerror(error_number)), error_number_(error_number) {}

LineReader::LineReader(int fd, std::size_t chunk)
    : fd_(fd),
      chunk_(std::max<std::size_t>(chunk, 1)),
      buffer_(std::make_unique<char[]>(chunk_ + kPadding)),
      capacity_(chunk_) {}

bool LineReader::Refill() {
  if (at_end_) return false;
  if (begin_ > 0) {
    // Only the unfinished line is left; moving it is cheap because lines are short next to a
    // chunk, and it keeps the whole capacity free for the read.
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (capacity_ - end_ < (chunk_ + 1) / 2) {
    // Doubling keeps a long line linear in its length: it is never moved while it grows.
    const std::size_t capacity = std::max(capacity_ * 2, end_ + chunk_);
    auto grown = std::make_unique<char[]>(capacity + kPadding);
    std::memcpy(grown.get(), buffer_.get(), end_);
    buffer_ = std::move(grown);
    capacity_ = capacity;
  }
  for (;;) {
    const std::ptrdiff_t got = ReadSome(fd_, buffer_.get() + end_, capacity_ - end_);
    if (got > 0) {
      end_ += static_cast<std::size_t>(got);
      return true;
    }
    if (got == 0) {
      at_end_ = true;
      return end_ > begin_;
    }
    if (errno != EINTR) throw ReadError(errno);
  }
}

}  // namespace pavik::cli
