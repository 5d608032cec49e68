#include "cli/line_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "cli/standard_streams.h"

namespace pavik::cli {

ReadError::ReadError(int error_number)
    : std::runtime_error(std::strerror(error_number)), error_number_(error_number) {}

using line_bytes::IsBlank;

LineReader::LineReader(int fd, std::size_t chunk, std::size_t keep, std::size_t buffers)
    : fd_(fd),
      chunk_(std::max<std::size_t>(chunk, 1)),
      keep_(keep),
      buffer_(new char[chunk_]),
      capacity_(chunk_),
      others_(std::max<std::size_t>(buffers, 2) - 1) {}

std::string_view line_bytes::Kept(const char* start, std::size_t length, std::size_t keep) {
  std::size_t blanks = 0;
  while (blanks < length && IsBlank(start[blanks])) ++blanks;
  std::size_t kept = std::min(length - blanks, keep);
  // The "\r" before "\n" is no part of the line; past the limit it was never seen.
  if (kept > 0 && kept == length - blanks && start[blanks + kept - 1] == '\r') --kept;
  return {start + blanks, kept};
}

void KeptLine::Add(std::string_view part) {
  if (!started_) {
    std::size_t blanks = 0;
    while (blanks < part.size() && IsBlank(part[blanks])) ++blanks;
    part.remove_prefix(blanks);
    if (part.empty()) return;
    started_ = true;
  }
  if (text_.size() <= keep_) text_.append(part.substr(0, keep_ + 1 - text_.size()));
}

void KeptLine::End() {
  if (text_.size() > keep_) {
    text_.resize(keep_);
  } else if (!text_.empty() && text_.back() == '\r') {
    text_.pop_back();
  }
}

std::optional<std::string_view> LineReader::UnfinishedLine() {
  const std::size_t available = end_ - begin_;
  if (at_end_) {
    if (available == 0 && !started_) return std::nullopt;
    const std::string_view line = line_bytes::Line(buffer_.get() + begin_, available, keep_);
    begin_ = end_;
    scanned_ = 0;
    started_ = false;
    return line;
  }
  if (keep_ == kWholeLines) return std::nullopt;
  // White space need not be kept: a line of nothing but blanks costs no memory.
  const char* start = buffer_.get() + begin_;
  std::size_t blanks = 0;
  while (blanks < available && IsBlank(start[blanks])) ++blanks;
  if (blanks > 0) {
    begin_ += blanks;
    scanned_ -= blanks;
    started_ = true;
  }
  if (available - blanks <= keep_) return std::nullopt;
  const std::string_view line(buffer_.get() + begin_, keep_);
  // The view stays valid until the next Refill, which is where the rest starts to be dropped.
  begin_ = end_;
  scanned_ = 0;
  started_ = false;
  skipping_ = true;
  return line;
}

std::string_view LineReader::TakeWholeLines() {
  if (skipping_ && !SkipRestOfLine()) return {};
  // Lines are short next to a chunk: the last "\n" is found from the end in a few steps. The
  // first scanned_ bytes are known to hold none.
  const char* start = buffer_.get() + begin_;
  std::size_t length = end_ - begin_;
  while (length > scanned_ && start[length - 1] != '\n') --length;
  if (length <= scanned_) {
    scanned_ = end_ - begin_;
    return {};
  }
  begin_ += length;
  scanned_ = 0;
  started_ = false;
  return {start, length};
}

bool LineReader::SkipRestOfLine() {
  const char* start = buffer_.get() + begin_;
  const void* newline = std::memchr(start, '\n', end_ - begin_);
  if (newline == nullptr) {
    begin_ = end_;
    return false;
  }
  begin_ += static_cast<std::size_t>(static_cast<const char*>(newline) - start) + 1;
  scanned_ = 0;
  skipping_ = false;
  return true;
}

bool LineReader::Refill() {
  if (at_end_) return false;
  // Below half a chunk of room, the buffer grows; doubling keeps a long line linear in its
  // length: it is never moved while it grows, since nothing of it has been handed out.
  const std::size_t rest = end_ - begin_;
  const std::size_t wanted =
      capacity_ - rest < (chunk_ + 1) / 2 ? std::max(capacity_ * 2, rest + chunk_) : capacity_;
  if (begin_ > 0) {
    // Only the unfinished line is left. It moves to the next buffer of the ring, which is
    // cheap because lines are short next to a chunk, and the lines handed out from this one
    // stay where they are until the ring comes round to it again.
    Buffer& spare = others_[next_];
    if (spare.capacity < wanted) {
      spare.bytes.reset();
      spare.bytes.reset(new char[wanted]);  // every byte is read into before it is looked at
      spare.capacity = wanted;
    }
    if (rest > 0) std::memcpy(spare.bytes.get(), buffer_.get() + begin_, rest);
    std::swap(buffer_, spare.bytes);
    std::swap(capacity_, spare.capacity);
    next_ = next_ + 1 == others_.size() ? 0 : next_ + 1;
    ++turn_;
    end_ = rest;
    begin_ = 0;
  } else if (capacity_ < wanted) {
    std::unique_ptr<char[]> grown(new char[wanted]);
    std::memcpy(grown.get(), buffer_.get(), end_);
    buffer_ = std::move(grown);
    capacity_ = wanted;
  }
  for (;;) {
    const std::ptrdiff_t got = ReadSome(fd_, buffer_.get() + end_, capacity_ - end_);
    if (got > 0) {
      end_ += static_cast<std::size_t>(got);
      return true;
    }
    if (got == 0) {
      at_end_ = true;
      return end_ > begin_ || started_;
    }
    if (errno != EINTR) throw ReadError(errno);
  }
}

}  // namespace pavik::cli
