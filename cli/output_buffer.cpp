#include "cli/output_buffer.h"

#include <cerrno>
#include <cstring>

#include "cli/standard_streams.h"

namespace pavik::cli {

WriteError::WriteError(int error_number)
    : std::runtime_error(std::strerror(error_number)), error_number_(error_number) {}

OutputBuffer::OutputBuffer(int fd, std::size_t flush_size) : fd_(fd), flush_size_(flush_size) {
  // Room for one flush's worth plus the longest single result, so appends never reallocate.
  text_.reserve(flush_size_ + 4096);
}

void OutputBuffer::Flush() {
  std::size_t written = 0;
  while (written < text_.size()) {
    const std::ptrdiff_t put = WriteSome(fd_, std::string_view(text_).substr(written));
    if (put >= 0) {
      written += static_cast<std::size_t>(put);
    } else if (errno != EINTR) {
      text_.erase(0, written);
      throw WriteError(errno);
    }
  }
  text_.clear();
}

bool OutputBuffer::TryFlush() noexcept {
  try {
    Flush();
    return true;
  } catch (const WriteError&) {
    text_.clear();
    return false;
  }
}

}  // namespace pavik::cli
