#include "cli/output_buffer.h"

#include <cerrno>
#include <cstring>

#include "cli/standard_streams.h"

namespace pavik::cli {

WriteError::WriteError(int error_number)
    : std::runtime_error(std::strerror(error_number)), error_number_(error_number) {}

OutputBuffer::OutputBuffer(int fd, std::size_t flush_size)
    : fd_(fd), flush_size_(flush_size), text_(flush_size + 4096) {
  // Room for one flush's worth plus a long result, so that appends seldom reallocate.
}

namespace {

// Writes all of `text`, retrying partial writes and EINTR, and returns the count written; a
// failed write stops it with its errno in `failed`.
std::size_t WriteAll(int fd, std::string_view text, int& failed) {
  std::size_t written = 0;
  while (written < text.size()) {
    const std::ptrdiff_t put = WriteSome(fd, text.substr(written));
    if (put >= 0) {
      written += static_cast<std::size_t>(put);
    } else if (errno != EINTR) {
      failed = errno;
      break;
    }
  }
  return written;
}

}  // namespace

void OutputBuffer::Flush() {
  int failed = 0;
  const std::size_t written = WriteAll(fd_, text_.View(), failed);
  if (failed != 0) {
    text_.EraseFront(written);
    throw WriteError(failed);
  }
  text_.Clear();
}

void OutputBuffer::Put(std::string_view text) {
  if (text.size() < kDirectWrite && text_.Size() + text.size() < flush_size_) {
    text_.Append(text);
    return;
  }
  Flush();
  int failed = 0;
  WriteAll(fd_, text, failed);
  if (failed != 0) throw WriteError(failed);
}

bool OutputBuffer::TryFlush() noexcept {
  try {
    Flush();
    return true;
  } catch (const WriteError&) {
    text_.Clear();
    return false;
  }
}

}  // namespace pavik::cli
