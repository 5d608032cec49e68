// Lines of a file descriptor, read in large chunks and handed out as views into the buffer.
//
// A line ends at "\n"; that byte, and one "\r" right before it, are not part of the line. A last
// line without "\n" is a line all the same (a "\r" at its end dropped likewise); an empty input
// has no lines. Every other byte, NUL and 0x80..0xFF included, is kept as it is. Without a
// limit a line may be of any length: the buffer grows to hold the longest one.
//
// With a limit `keep`, a line is handed out as an amount reader sees it: its leading white space
// (space, tab, 0x0B, 0x0C, "\r") may be left out, and of what follows at most `keep` bytes are
// handed out. The rest of a longer line is skipped as it streams past, and the line is handed
// out as soon as its first `keep` bytes are in, before its end is read. Memory then stays
// within two chunks and `keep` bytes, whatever the input; every line still gives one line.
//
// Use:   while (reader.Refill()) { while (auto line = reader.NextLine()) ...; flush output; }
// Refill blocks in read(2) only after every line already read has been handed out, which is
// the moment for a streaming caller to write what it has: each chunk that a pipe or terminal
// delivers is answered before the next one is waited for.
//
// A caller that hands lines to other threads takes the chunk's whole lines at once instead:
//         while (reader.Refill()) { cut reader.TakeWholeLines() with a LineCutter;
//                                   while (auto line = reader.NextLine()) ...; flush output; }
// Both give the same lines in the same order. The reader reads into a ring of `buffers`
// buffers in turn, so that the lines of a chunk stay where they are while the chunks after it
// are read: such a caller may keep that many chunks in flight.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pavik::cli {

namespace line_bytes {

// The white space that an amount text may begin with ("\n" never occurs inside a line).
inline bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Eight bytes as a number whose lowest byte is the first one, on every processor: the
// search below counts from the low end.
inline std::uint64_t LoadLittleEndian(const char* at) {
  std::uint64_t bytes;
  std::memcpy(&bytes, at, sizeof bytes);
  if constexpr (std::endian::native == std::endian::big) {
    std::uint64_t swapped = 0;
    for (int i = 0; i < 8; ++i, bytes >>= 8) swapped = (swapped << 8) | (bytes & 0xFF);
    bytes = swapped;
  }
  return bytes;
}

// The position of the first "\n" in start[from, available), or `available` if none; nothing
// outside start[0, available) is read. Short lines are the common case: the first two words
// are searched inline, eight bytes at a time (the lowest byte flagged by the zero-byte test
// is always a true match), and the rest by memchr.
inline std::size_t FindNewline(const char* start, std::size_t from, std::size_t available) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighs = 0x8080808080808080u;
  std::size_t at = from;
  for (int word = 0; word < 2 && available - at >= 8; ++word, at += 8) {
    const std::uint64_t bytes = LoadLittleEndian(start + at);
    const std::uint64_t x = bytes ^ (kOnes * '\n');
    const std::uint64_t found = (x - kOnes) & ~x & kHighs;
    if (found != 0) return at + static_cast<std::size_t>(std::countr_zero(found) >> 3);
  }
  if (at >= available) return available;
  const void* newline = std::memchr(start + at, '\n', available - at);
  return newline == nullptr ? available
                            : static_cast<std::size_t>(static_cast<const char*>(newline) - start);
}

// A line longer than the limit: its leading white space left out, then `keep` bytes (a
// "\r" at its end is dropped as at the end of any line).
std::string_view Kept(const char* start, std::size_t length, std::size_t keep);

// The line of `length` bytes at `start` (its "\n" not counted) as it is handed out with the
// limit `keep`: without one "\r" at its end, and cut to the limit when longer.
inline std::string_view Line(const char* start, std::size_t length, std::size_t keep) {
  if (length > keep) [[unlikely]]
    return Kept(start, length, keep);
  if (length > 0 && start[length - 1] == '\r') --length;
  return {start, length};
}

}  // namespace line_bytes

// The lines of a text that holds whole lines only, each ending "\n" (what TakeWholeLines
// gives, or a part of it that begins after a "\n"), cut as LineReader hands them out with
// the limit `keep`. Reads nothing outside the text.
class LineCutter {
 public:
  explicit LineCutter(std::string_view lines, std::size_t keep) : lines_(lines), keep_(keep) {}

  std::optional<std::string_view> Next() {
    const std::size_t available = lines_.size() - at_;
    if (available == 0) return std::nullopt;
    const char* start = lines_.data() + at_;
    const std::size_t length = line_bytes::FindNewline(start, 0, available);
    at_ += length + (length < available ? 1 : 0);
    return line_bytes::Line(start, length, keep_);
  }

  // The text not cut yet.
  std::string_view Rest() const { return lines_.substr(at_); }

 private:
  std::string_view lines_;
  std::size_t keep_;
  std::size_t at_ = 0;
};

// A line as it is handed out with the limit `keep`, built from its parts as they come: its
// leading white space left out, then at most `keep` bytes, without a "\r" at its end when
// nothing was cut. What an amount reader sees of it is the same as of the line handed out
// whole, and only keep + 1 bytes are held, however long the line.
class KeptLine {
 public:
  // `text` is cleared and receives the line.
  KeptLine(std::string& text, std::size_t keep) : text_(text), keep_(keep) { text_.clear(); }

  // The next part of the line, which holds no "\n".
  void Add(std::string_view part);
  // The line has ended: `text` holds what is handed out of it.
  void End();

 private:
  std::string& text_;
  std::size_t keep_;
  bool started_ = false;  // a byte other than white space has come
};

// A failed read(2); what() is the system's text for `error_number`.
class ReadError : public std::runtime_error {
 public:
  explicit ReadError(int error_number);
  int ErrorNumber() const { return error_number_; }

 private:
  int error_number_;
};

class LineReader {
 public:
  // Large enough that a file of short lines costs few system calls, small enough to stay in
  // the second-level cache together with the output it gives.
  static constexpr std::size_t kDefaultChunk = std::size_t{1} << 17;

  static constexpr std::size_t kWholeLines = static_cast<std::size_t>(-1);

  // `buffers` is at least 2; each takes a chunk (more while a long line passes through it)
  // once the input has needed it.
  explicit LineReader(int fd, std::size_t chunk = kDefaultChunk, std::size_t keep = kWholeLines,
                      std::size_t buffers = 2);

  // Reads what the input has (at least one byte, or its end), retrying EINTR. False once the
  // input has ended and every line has been handed out. Throws ReadError.
  bool Refill();

  // The next complete line already read, or none when the chunk is used up (then Refill).
  // After the end of the input, the unterminated last line too. Valid until the Buffers()-th
  // Refill after (the second, with two buffers): a caller may convert the lines of one chunk
  // while the next ones are read.
  std::optional<std::string_view> NextLine() {
    if (skipping_) [[unlikely]] {
      if (!SkipRestOfLine()) return std::nullopt;
    }
    const std::size_t available = end_ - begin_;
    if (available > scanned_) {
      const char* start = buffer_.get() + begin_;
      const std::size_t length = line_bytes::FindNewline(start, scanned_, available);
      if (length != available) {
        const std::string_view line = line_bytes::Line(start, length, keep_);
        begin_ += length + 1;
        scanned_ = 0;
        started_ = false;
        return line;
      }
      scanned_ = available;
    }
    return UnfinishedLine();
  }

  // The input's descriptor.
  int Fd() const { return fd_; }

  // The limit `keep` that the lines are cut to.
  std::size_t Keep() const { return keep_; }

  // The buffers of the ring.
  std::size_t Buffers() const { return others_.size() + 1; }

  // How often a Refill has moved on to the next buffer of the ring. The lines handed out at
  // turn t stay valid while the turn is below t + Buffers(): a caller that keeps them must not
  // call Refill at turn t + Buffers() - 1. (A Refill moves on once anything of the buffer has
  // been handed out or left out, such as the white space before a line, so the turns may run
  // ahead of the chunks that gave lines.)
  std::uint64_t Turn() const { return turn_; }

  // Every complete line already read, as one text of whole lines (each ending "\n", empty
  // when there are none), handed out at once: NextLine goes on after the last of them. Valid
  // as long as NextLine's lines are.
  std::string_view TakeWholeLines();

 private:
  // The line that has no "\n" yet: the last one at the end of the input, or, with a limit,
  // one whose kept part is complete; none otherwise.
  std::optional<std::string_view> UnfinishedLine();
  // Drops what is left of a line handed out early; true once its "\n" has gone by.
  bool SkipRestOfLine();

  int fd_;
  std::size_t chunk_;
  std::size_t keep_;
  struct Buffer {
    std::unique_ptr<char[]> bytes;
    std::size_t capacity = 0;
  };
  std::unique_ptr<char[]> buffer_;  // capacity_ bytes: the one read into
  std::size_t capacity_;
  // The other buffers of the ring, with the lines handed out before the last Refills; the
  // next one to read into is others_[next_], which the current one then takes the place of.
  std::vector<Buffer> others_;
  std::size_t next_ = 0;
  std::uint64_t turn_ = 0;
  std::size_t begin_ = 0;    // first byte not yet handed out
  std::size_t end_ = 0;      // one past the last byte read
  std::size_t scanned_ = 0;  // bytes after begin_ known to hold no "\n"
  bool at_end_ = false;
  bool started_ = false;   // white space of the unfinished line was left out already
  bool skipping_ = false;  // the unfinished line was handed out; its rest is being dropped
};

}  // namespace pavik::cli
