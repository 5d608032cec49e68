#include "cli/conversion.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/conversion.h"
#include "core/detail/amount_reading.h"
#include "core/euro_text.h"
#include "core/parse_amount.h"
#include "core/lire_text.h"
#include "core/math_error.h"
#include "cli/printable.h"
#include "cli/standard_streams.h"

namespace pavik::cli {

AmountConverter::AmountConverter(Direction direction, TRegionalSettings settings)
    : direction_(direction),
      settings_(std::move(settings)),
      lire_layout_(settings_),
      line_room_(std::max(kNumberTextRoom, lire_layout_.Room()) + 1),
      has_unprintable_(IsControlCharacter(settings_.DecimalMark) ||
                       IsControlCharacter(settings_.GroupMark) ||
                       HasControlCharacter(settings_.CurrencySymbol)) {}

namespace {

const std::string& InvalidOpMessage() {
  static const std::string message = EInvalidOp().what();
  return message;
}

// Convert for one direction, inline in the loops below so that a line costs no call of its
// own and no test of the direction. The amount is read from the start of `text` as ParseAmount
// reads it, inline, and `read` set to the bytes its reading took, whether it converts or faults.
// The result text is written at `start`, which has LineRoom() bytes, without its "\n"; the end of
// it, or none after a fault (with `message`).
template <Direction kDirection>
[[gnu::always_inline]] inline char* WriteResult(const AmountConverter& converter,
                                                std::string_view text, std::size_t& read,
                                                char* start, std::string& message) {
  try {
    const double value = detail::ReadAmount(text, read);
    // An infinity or a NaN faults in either conversion before anything else happens; taken
    // here, such a line costs no throw. The window goes through the conversion all the same.
    if (!std::isfinite(value)) [[unlikely]] {
      message = InvalidOpMessage();
      return nullptr;
    }
    if constexpr (kDirection == Direction::ToEuro) {
      return WriteLireToEuroText(start, value, converter.Settings().DecimalMark);
    } else {
      return converter.LireLayout().WriteEuroToLire(start, value);
    }
  } catch (const EMathError& fault) {
    message = fault.what();
    return nullptr;
  }
}

// One line into `out`: the result text with the line's "\n"; a line that faults is the "\n"
// alone.
template <Direction kDirection>
[[gnu::always_inline]] inline bool ConvertTo(const AmountConverter& converter,
                                             std::string_view amount, TextBuffer& out,
                                             std::string& message) {
  char* const start = out.Room(converter.LineRoom());
  std::size_t read = 0;
  char* const end = WriteResult<kDirection>(converter, amount, read, start, message);
  if (end == nullptr) [[unlikely]] {
    out.Push('\n');
    return false;
  }
  // Every control character in the text comes from the settings: the core writes none.
  if (converter.HasUnprintable()) [[unlikely]] {
    std::string text(start, end);
    EscapeControlCharacters(text, 0);
    text += '\n';
    out.Append(text);
    return true;
  }
  *end = '\n';
  out.SetEnd(end + 1);
  return true;
}

// How far ConvertRun went: the lines it converted, and those it left once the text was full.
struct RunEnd {
  std::uint64_t lines = 0;
  std::string_view rest;
};

// Converts the whole lines of `lines`, cut with the limit `keep`, into `text` as ConvertTo
// does, until they are used up or, after a line, the text has `limit` bytes or more. Calls
// on_fault(line, message) for each line that faults, `line` counted from 0 at the first.
//
// A line here costs its conversion: the write position stays in a register, and one test
// against `stop` stands for both the room a line needs and the limit. A line that begins with
// a byte above the space (no white space, so no "\n" before its amount) is read by
// ParseAmount straight out of the rest of the lines: its reading stops at the line's "\n" or
// before it, and the line cut anywhere from there reads the same, so the line's end is
// searched for only from where the reading stopped, and not at all when it stopped at the
// "\n". That needs a limit `keep` no shorter than the reading's own (kAmountTextExamined),
// which makes the line as it is cut no shorter than what the reading takes. Any other line is
// cut first and then read, with its "\r" if it has one: the reading stops at that byte or at
// the end alike, so the amount is the same.
template <Direction kDirection, class OnFault>
RunEnd ConvertRun(const AmountConverter& converter, std::string_view lines, std::size_t keep,
                  TextBuffer& text, std::size_t limit, OnFault&& on_fault) {
  LineCutter cutter(lines, keep);
  RunEnd run;
  std::string message;
  if (converter.HasUnprintable()) [[unlikely]] {
    while (const auto line = cutter.Next()) {
      if (!ConvertTo<kDirection>(converter, *line, text, message)) [[unlikely]]
        on_fault(run.lines, message);
      ++run.lines;
      if (text.Size() >= limit) {
        run.rest = cutter.Rest();
        break;
      }
    }
    return run;
  }
  const std::size_t room = converter.LineRoom();
  const bool read_in_place = keep >= kAmountTextExamined;
  const char* next = lines.data();
  const char* const lines_end = next + lines.size();
  char* at = nullptr;
  char* stop = nullptr;  // `at` below it has room for a line, and the text is below the limit
  std::uint64_t count = 0;
  for (;;) {
    if (at >= stop) [[unlikely]] {
      if (at != nullptr) {
        text.SetEnd(at);
        if (text.Size() >= limit) break;
      }
      at = text.Room(room);
      char* const data = at - text.Size();
      stop = data + std::min(limit, text.Capacity() - room + 1);
    }
    if (next == lines_end) break;
    const auto available = static_cast<std::size_t>(lines_end - next);
    std::size_t read = 0;
    std::size_t length;
    char* end;
    if (read_in_place && static_cast<unsigned char>(*next) > ' ') [[likely]] {
      end =
          WriteResult<kDirection>(converter, std::string_view(next, available), read, at, message);
      length = read != available && next[read] == '\n'
                   ? read
                   : line_bytes::FindNewline(next, read, available);
    } else {
      length = line_bytes::FindNewline(next, 0, available);
      std::string_view amount(next, length);
      if (length > keep) [[unlikely]]
        amount = line_bytes::Kept(amount.data(), length, keep);
      end = WriteResult<kDirection>(converter, amount, read, at, message);
    }
    next += length + (length < available ? 1 : 0);
    if (end == nullptr) [[unlikely]] {
      *at++ = '\n';
      on_fault(count, message);
    } else {
      *end = '\n';
      at = end + 1;
    }
    ++count;
  }
  text.SetEnd(at);
  run.lines = count;
  run.rest = std::string_view(next, static_cast<std::size_t>(lines_end - next));
  return run;
}

// A fault met on a worker: its line, counted from 0 at its piece's first, and its message, a
// part of the piece's `messages`.
struct PieceFault {
  std::uint64_t line;
  std::size_t message_at;
  std::size_t message_length;
};

// The whole lines of one chunk, converted on one thread into texts of its own, which are then
// written in the order of the pieces. A piece is a place in a ring that is
// filled again once it is written, so that its texts keep their memory from one use to the
// next. Each lies on cache lines of its own: a thread stores into its piece while another fills
// the one beside it.
struct alignas(64) Piece {
  std::string_view lines;
  std::uint64_t turn = 0;  // the reader's turn when the lines were taken
  // Written by the worker, once, at the end.
  TextBuffer text;  // the result lines
  std::vector<PieceFault> faults;
  std::string messages;
  std::uint64_t line_count = 0;
  std::string_view rest;        // lines left over once `text` reached kPieceTextLimit
  bool held_converted = false;  // the held line's result ends `text` (no lines left over)
  // The reader's: the chunk's unfinished line, converted after the piece's lines.
  std::string held_line;
  bool holding_line = false;
  bool ended = true;  // converted, or not in flight (guarded by the conversion's lock)
  // A piece of a regular file is read by the thread that converts it, into bytes of its own
  // (kFilePieceBytes, of the ring's memory).
  char* bytes = nullptr;
  std::uint64_t offset = 0;     // in the file, of the piece's first byte
  bool ends_input = false;      // the file ends inside the piece (or before it)
  std::uint64_t input_end = 0;  // then the file's end
  std::exception_ptr read_failure;
};

// A piece stops here, so that a chunk of short lines whose results are long (a long currency
// symbol) keeps the memory of every piece bounded; the writing thread converts the rest.
constexpr std::size_t kPieceTextLimit = std::size_t{1} << 18;
// A chunk this short, with nothing in flight, is converted by the thread that read it: handing
// it out would cost more than it saves, and a slow producer's few lines are answered at once.
constexpr std::size_t kMinPieceBytes = std::size_t{1} << 13;
// The errors of written pieces are let out once they reach this much, the results first.
constexpr std::size_t kErrorsHeld = std::size_t{1} << 16;
// A piece of a regular file is read with this much of what follows it, where the line it ends
// in most often ends too: only a longer line needs reads of its own.
constexpr std::size_t kPieceOverlap = 256;
// The bytes of a piece of a file: its stretch, the byte before it and the overlap.
constexpr std::size_t kFilePieceBytes = 1 + kParallelChunk + kPieceOverlap;
// The room for a piece's results that the lines of one chunk need as a rule.
constexpr std::size_t PieceTextRoom(std::size_t lines) {
  return std::min(2 * lines, kPieceTextLimit) + 4096;
}

// Reads `size` bytes of the file at `offset`, or fewer where it ends: the count read. Throws
// ReadError.
std::size_t ReadFully(int fd, char* buffer, std::size_t size, std::uint64_t offset) {
  std::size_t got = 0;
  while (got < size) {
    const std::ptrdiff_t count = ReadAt(fd, buffer + got, size - got, offset + got);
    if (count > 0) {
      got += static_cast<std::size_t>(count);
    } else if (count == 0) {
      break;
    } else if (errno != EINTR) {
      throw ReadError(errno);
    }
  }
  return got;
}

// The lines of standard input, one direction. Every line goes through ConvertTo: on the
// calling thread as they are cut, when it converts alone, or on every thread piece by piece.
//
// With workers, every thread (the calling one among them) runs the same loop and takes, in
// this order, whatever work there is: writing the pieces that have ended, oldest first;
// reading the next chunk into a free place of the ring as a piece; converting the next piece.
// Any thread may read or write, one at a time, so that a thread the system stops for a while
// holds up no more than its own piece. A piece keeps its lines in the reader's buffer, so the
// oldest is written before the reader comes round to its buffer again.
//
// A regular file needs no reader: each piece is a stretch of the file at its own offset, which
// the thread that takes it reads with its lines into the piece's own bytes. Such a piece holds
// the lines that begin in its stretch: from the first one that begins there to the one that
// goes on past its end, which it reads on to its "\n" (keeping what the line reader would keep
// of it). So the threads read in parallel, each what it converts next, and a thread that the
// system stops holds up no read.
template <Direction kDirection>
class LinesConversion {
 public:
  LinesConversion(const AmountConverter& converter, LineReader& input, OutputBuffer& out,
                  OutputBuffer& errors, WorkerPool& workers)
      : converter_(converter),
        input_(input),
        out_(out),
        errors_(errors),
        workers_(workers),
        pieces_(workers.Workers() > 1 ? input.Buffers() : 0) {}

  LinesConversion(const LinesConversion&) = delete;
  LinesConversion& operator=(const LinesConversion&) = delete;

  ~LinesConversion() {
    // Left by an exception: no worker may go on with what is going away.
    if (open_) workers_.Close();
  }

  bool Run() {
    if (pieces_.empty()) return RunAlone();
    file_start_ = FilePosition(input_.Fd());
    PrepareRing();
    workers_.Open(loop_job_);
    open_ = true;
    workers_.Add(workers_.Workers() - 1);
    Loop();
    // The loops the pool's threads did not start (the system refused threads) find the work
    // done and return at once.
    workers_.WaitFor(workers_.Workers() - 2);
    open_ = false;
    workers_.Close();
    if (failure_) std::rethrow_exception(failure_);
    // The file is left where a reading in turn would leave it, at its end: a next program
    // given the same input goes on from there.
    if (file_start_ && !read_failure_) SetFilePosition(input_.Fd(), file_end_);
    out_.Flush();
    errors_.TryFlush();
    if (read_failure_) std::rethrow_exception(read_failure_);
    return all_converted_;
  }

 private:
  // Every place of the ring gets its memory here, from the calling thread before the others
  // start: its bytes, when it reads a file, and the room for its results, all in one block.
  // So in the common case the threads that convert allocate nothing. A thread's first
  // allocation sets up memory of its own in the allocator (on glibc an arena: a large
  // reservation whose protection is then changed, each a change of the address space that
  // every other thread's page faults wait for), and letting its pieces go at the end trimmed
  // it again. With the ring made here, a run of a million amounts on 8 threads took about 245
  // page faults instead of 325, 10 changes of protection instead of 33 and 2 unmaps instead of
  // 9 or more. One block, not one for each place, keeps the first touch of its pages to the
  // threads that use them, in parallel, after they have started.
  void PrepareRing() {
    // Each on cache lines of its own: one thread stores at the end of a place's results while
    // another reads into the next place.
    constexpr auto kLine = std::size_t{64};
    const std::size_t bytes = file_start_ ? (kFilePieceBytes + kLine - 1) / kLine * kLine : 0;
    const std::size_t room = (PieceTextRoom(kParallelChunk) + kLine - 1) / kLine * kLine;
    const std::size_t size = (bytes + room) * pieces_.size();
    std::size_t space = size + kLine;
    ring_memory_.reset(new char[space]);
    void* start = ring_memory_.get();
    char* place = static_cast<char*>(std::align(kLine, size, start, space));
    for (Piece& piece : pieces_) {
      if (bytes > 0) piece.bytes = place;
      piece.text = TextBuffer(place + bytes, room);
      place += bytes + room;
    }
  }

  // Everything read so far is answered before a read that may wait for more input.
  bool RunAlone() {
    for (;;) {
      out_.Flush();
      errors_.TryFlush();
      if (!input_.Refill()) break;
      ConvertWhole(input_.TakeWholeLines());
      // The unfinished line: the last one at the end of the input, or a long one's kept part.
      while (const auto line = input_.NextLine()) ConvertLine(*line);
    }
    return all_converted_;
  }

  std::size_t InFlight() const { return added_ - written_; }

  // The next Refill may read into the buffer that holds the lines of the oldest piece.
  bool OldestBufferIsNext() const {
    return InFlight() > 0 &&
           pieces_[written_ % pieces_.size()].turn + input_.Buffers() <= input_.Turn() + 1;
  }

  // The conditions below are read under the lock.
  bool MayWrite() const {
    return !writing_ && InFlight() > 0 && pieces_[written_ % pieces_.size()].ended;
  }
  bool MayRead() const {
    if (file_start_) return false;
    if (reading_ || at_end_ || InFlight() == pieces_.size() || OldestBufferIsNext()) return false;
    // A read that may wait comes only once everything before it is written.
    return !input_may_wait_ || (InFlight() == 0 && !writing_);
  }
  bool Done() const { return at_end_ && InFlight() == 0 && !reading_ && !writing_; }

  // One thread's share of the work, until it is all done or a failure stops it. Throws
  // nothing: a failure is kept for Run.
  //
  // A thread with nothing to do waits for a change awake, yielding its processor, and sleeps
  // only once kIdleWait has passed without one. A thread that slept behind the oldest piece
  // was seen, once woken, to wait milliseconds for a processor while others stood idle: the
  // system placed it on a busy one (often the waker's, which then lost its own turn). Awake,
  // it keeps the processor it has.
  void Loop() {
    std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
    LockYielding(lock);
    bool may_wait = true;
    for (;;) {
      if (failure_ || Done()) break;
      const std::uint64_t seen = changes_.load(std::memory_order_relaxed);
      if (MayWrite()) {
        WriteEnded(lock);
      } else if (MayRead()) {
        ReadChunk(lock);
      } else if (MayTakeFilePiece()) {
        ConvertFilePiece(lock);
      } else if (taken_ < added_) {
        ConvertNext(lock);
      } else if (may_wait) {
        lock.unlock();
        may_wait = AwaitChange(changes_, seen, kIdleWait);
        LockYielding(lock);
        continue;
      } else {
        ++sleeping_;
        more_work_.wait(lock);
        --sleeping_;
      }
      may_wait = true;
    }
    Changed();
    lock.unlock();
    more_work_.notify_all();  // the others end too
  }

  // Something another thread may find work in has changed. Under the lock.
  void Changed() { changes_.fetch_add(1, std::memory_order_relaxed); }

  void Fail(std::unique_lock<std::mutex>& lock) {
    const std::exception_ptr failure = std::current_exception();
    LockYielding(lock);
    if (!failure_) failure_ = failure;
    Changed();
  }

  void Wake(std::unique_lock<std::mutex>& lock) {
    Changed();
    if (sleeping_ == 0) return;
    lock.unlock();
    more_work_.notify_one();
    LockYielding(lock);
  }

  // Writes the pieces that have ended, oldest first, up to the first that has not.
  void WriteEnded(std::unique_lock<std::mutex>& lock) {
    writing_ = true;
    std::size_t freed = 0;
    while (InFlight() > 0 && pieces_[written_ % pieces_.size()].ended) {
      Piece& piece = pieces_[written_ % pieces_.size()];
      // A piece of a file after the one that it ended in holds nothing of the input.
      const bool beyond_end = written_ > end_piece_;
      lock.unlock();
      try {
        if (!beyond_end) Write(piece);
      } catch (...) {
        Fail(lock);
        writing_ = false;
        return;
      }
      LockYielding(lock);
      ++written_;
      ++freed;
    }
    writing_ = false;
    // A place is free for each piece written; with a file each may be taken at once.
    if (file_start_ && freed > 1 && sleeping_ > 1) {
      Changed();
      lock.unlock();
      more_work_.notify_all();
      LockYielding(lock);
    } else {
      Wake(lock);
    }
  }

  // Reads a chunk and hands it out as a piece. With nothing in flight the reader writes too:
  // it lets out what is written before a read that may wait, and converts a short chunk itself.
  void ReadChunk(std::unique_lock<std::mutex>& lock) {
    reading_ = true;
    const bool alone = InFlight() == 0 && !writing_;
    if (alone) writing_ = true;
    Piece& piece = pieces_[added_ % pieces_.size()];
    lock.unlock();
    bool more = false;
    bool handed_out = false;
    try {
      if (!alone && !InputReady(input_.Fd())) {
        LockYielding(lock);
        reading_ = false;
        input_may_wait_ = true;
        return;
      }
      if (alone) {
        out_.Flush();
        errors_.TryFlush();
      }
      try {
        more = input_.Refill();
      } catch (const ReadError&) {
        // What was read before is still converted and written; then the failure is named.
        LockYielding(lock);
        read_failure_ = std::current_exception();
        lock.unlock();
      }
      if (more) handed_out = TakeChunk(piece, alone);
    } catch (...) {
      Fail(lock);
      reading_ = false;
      if (alone) writing_ = false;
      return;
    }
    LockYielding(lock);
    reading_ = false;
    if (alone) writing_ = false;
    input_may_wait_ = false;
    if (!more) at_end_ = true;
    if (handed_out) {
      piece.ended = false;
      ++added_;
    }
    if (handed_out || at_end_) Wake(lock);
  }

  // The chunk just read: into `piece` (true), or, by a reader that writes too, converted here
  // when it is short.
  bool TakeChunk(Piece& piece, bool writes_too) {
    const std::string_view whole = input_.TakeWholeLines();
    if (writes_too && whole.size() < kMinPieceBytes) {
      ConvertWhole(whole);
      while (const auto line = input_.NextLine()) ConvertLine(*line);
      return false;
    }
    piece.lines = whole;
    piece.turn = input_.Turn();
    // The unfinished line (there is at most one) is taken while its view is valid and
    // converted after the piece.
    piece.holding_line = false;
    if (const auto line = input_.NextLine()) {
      piece.held_line.assign(*line);
      piece.holding_line = true;
    }
    return !whole.empty() || piece.holding_line;
  }

  bool MayTakeFilePiece() const { return file_start_ && !at_end_ && InFlight() < pieces_.size(); }

  // Takes the next stretch of the file as a piece, reads it and converts it. A failed read
  // ends the input at that piece, once the pieces before are written.
  void ConvertFilePiece(std::unique_lock<std::mutex>& lock) {
    const std::size_t index = added_++;
    ++taken_;
    Piece& piece = pieces_[index % pieces_.size()];
    piece.ended = false;
    piece.offset = *file_start_ + std::uint64_t{index} * kParallelChunk;
    lock.unlock();
    try {
      ReadFilePiece(piece, index == 0);
      ConvertPiece(piece);
    } catch (...) {
      Fail(lock);
      piece.ended = true;
      return;
    }
    LockYielding(lock);
    Changed();
    if ((piece.ends_input || piece.read_failure) && index < end_piece_) {
      end_piece_ = index;
      at_end_ = true;
      file_end_ = piece.input_end;
      if (piece.read_failure) read_failure_ = piece.read_failure;
    }
    piece.ended = true;
  }

  // The lines of the piece at `piece.offset` into its bytes: its whole lines as `lines`, and
  // the one that goes on past its end (or ends the file without a "\n") as its held line.
  void ReadFilePiece(Piece& piece, bool first) const {
    const int fd = input_.Fd();
    // Before the stretch, its last byte tells whether a line begins at the stretch's first.
    const std::size_t lead = first ? 0 : 1;
    const std::size_t wanted = lead + kParallelChunk + kPieceOverlap;
    // The place serves pieces with the byte before and without it alike.
    char* const bytes = piece.bytes;
    piece.lines = {};
    piece.holding_line = false;
    piece.ends_input = false;
    piece.read_failure = nullptr;
    const std::uint64_t from = piece.offset - lead;
    std::size_t got = 0;
    try {
      got = ReadFully(fd, bytes, wanted, from);
    } catch (const ReadError&) {
      piece.read_failure = std::current_exception();
      return;
    }
    const std::size_t stretch_end = std::min(got, lead + kParallelChunk);
    if (got <= lead + kParallelChunk) {
      piece.ends_input = true;
      piece.input_end = from + got;
    }
    std::size_t begin = lead;
    if (lead == 1 && (got == 0 || bytes[0] != '\n')) {
      // The line that runs into the stretch belongs to the piece before.
      const void* newline =
          stretch_end > lead ? std::memchr(bytes + lead, '\n', stretch_end - lead) : nullptr;
      begin = newline == nullptr
                  ? stretch_end
                  : static_cast<std::size_t>(static_cast<const char*>(newline) - bytes) + 1;
    }
    std::size_t whole_end = stretch_end;
    while (whole_end > begin && bytes[whole_end - 1] != '\n') --whole_end;
    piece.lines = std::string_view(bytes + begin, whole_end - begin);
    if (whole_end == stretch_end) return;
    // A line begins at whole_end and ends at the next "\n" or at the end of the file.
    piece.holding_line = true;
    KeptLine line(piece.held_line, input_.Keep());
    const char* const part = bytes + whole_end;
    const std::size_t available = got - whole_end;
    if (const void* newline = std::memchr(part, '\n', available)) {
      line.Add({part, static_cast<std::size_t>(static_cast<const char*>(newline) - part)});
      line.End();
      return;
    }
    line.Add({part, available});
    if (got < wanted) {
      line.End();
      return;
    }
    // A long line: read on in pieces of a chunk to its end.
    std::unique_ptr<char[]> more(new char[kParallelChunk]);
    std::uint64_t at = from + got;
    try {
      for (;;) {
        const std::size_t count = ReadFully(fd, more.get(), kParallelChunk, at);
        at += count;
        const void* newline = std::memchr(more.get(), '\n', count);
        if (newline != nullptr) {
          line.Add({more.get(),
                    static_cast<std::size_t>(static_cast<const char*>(newline) - more.get())});
          break;
        }
        line.Add({more.get(), count});
        if (count < kParallelChunk) break;
      }
    } catch (const ReadError&) {
      // The lines of the stretch were read; the one that goes on past it is not converted.
      piece.holding_line = false;
      piece.read_failure = std::current_exception();
      return;
    }
    line.End();
  }

  void ConvertNext(std::unique_lock<std::mutex>& lock) {
    Piece& piece = pieces_[taken_++ % pieces_.size()];
    lock.unlock();
    try {
      ConvertPiece(piece);
    } catch (...) {
      Fail(lock);
      return;
    }
    LockYielding(lock);
    piece.ended = true;
    Changed();
  }

  [[gnu::always_inline]] void ConvertLine(std::string_view line) {
    ++line_number_;
    if (!ConvertTo<kDirection>(converter_, line, out_.Text(), message_)) [[unlikely]] {
      all_converted_ = false;
      AppendFaultReport(errors_.Text(), line_number_, message_);
    }
    out_.FlushIfFull();
  }

  // Whole lines, flushed each time the output is full, as ConvertLine does line by line.
  void ConvertWhole(std::string_view lines) {
    for (;;) {
      const RunEnd run = ConvertRun<kDirection>(
          converter_, lines, input_.Keep(), out_.Text(), out_.FlushSize(),
          [&](std::uint64_t line, const std::string& message) {
            all_converted_ = false;
            AppendFaultReport(errors_.Text(), line_number_ + line + 1, message);
          });
      line_number_ += run.lines;
      out_.FlushIfFull();
      if (run.rest.empty()) break;
      lines = run.rest;
    }
  }

  // A piece's results, its fault reports numbered on from the lines before, the lines it left
  // over and the held line, where the piece's thread did not convert it.
  void Write(Piece& piece) {
    out_.Put(piece.text.View());
    for (const PieceFault& fault : piece.faults) {
      all_converted_ = false;
      AppendFaultReport(
          errors_.Text(), line_number_ + fault.line + 1,
          std::string_view(piece.messages).substr(fault.message_at, fault.message_length));
    }
    line_number_ += piece.line_count;
    if (!piece.rest.empty()) ConvertWhole(piece.rest);
    if (piece.holding_line && !piece.held_converted) ConvertLine(piece.held_line);
    if (errors_.Text().Size() >= kErrorsHeld) {
      out_.Flush();
      errors_.TryFlush();
    }
  }

  // Touches nothing but the piece's results (and reads its lines, the settings and the
  // input's limit). The lines are converted into locals of this thread's own and stored into
  // the piece once at the end. The held line follows them there unless lines were left over
  // (they come first, on the writing thread): converted by the writer, its result went out in
  // a write of its own, one more for each piece, on the one thread that writes.
  void ConvertPiece(Piece& piece) const {
    TextBuffer text = std::move(piece.text);
    std::vector<PieceFault> faults = std::move(piece.faults);
    std::string messages = std::move(piece.messages);
    text.Clear();
    text.Reserve(PieceTextRoom(piece.lines.size()));
    faults.clear();
    messages.clear();
    const RunEnd run =
        ConvertRun<kDirection>(converter_, piece.lines, input_.Keep(), text, kPieceTextLimit,
                               [&](std::uint64_t line, const std::string& message) {
                                 faults.push_back({line, messages.size(), message.size()});
                                 messages += message;
                               });
    std::uint64_t line_count = run.lines;
    const bool held_converted = piece.holding_line && run.rest.empty();
    if (held_converted) {
      std::string message;
      if (!ConvertTo<kDirection>(converter_, piece.held_line, text, message)) [[unlikely]] {
        faults.push_back({line_count, messages.size(), message.size()});
        messages += message;
      }
      ++line_count;
    }
    piece.text = std::move(text);
    piece.faults = std::move(faults);
    piece.messages = std::move(messages);
    piece.line_count = line_count;
    piece.rest = run.rest;
    piece.held_converted = held_converted;
  }

  const AmountConverter& converter_;
  LineReader& input_;  // the reading thread's
  OutputBuffer& out_;  // the writing thread's, as are the three below
  OutputBuffer& errors_;
  std::uint64_t line_number_ = 0;
  bool all_converted_ = true;
  std::string message_;
  WorkerPool& workers_;
  std::unique_ptr<char[]> ring_memory_;  // the ring's (PrepareRing)
  std::vector<Piece> pieces_;            // the ring; none when the calling thread converts alone
  bool open_ = false;                    // the pool runs loops

  // Guarded by `mutex_`.
  std::mutex mutex_;
  std::condition_variable more_work_;
  // Counts the changes that may give a waiting thread work; written under the lock, read
  // without it.
  std::atomic<std::uint64_t> changes_{0};
  std::size_t added_ = 0;        // pieces handed out; piece n lies at n % pieces_.size()
  std::size_t taken_ = 0;        // pieces taken to be converted
  std::size_t written_ = 0;      // pieces written
  bool reading_ = false;         // a thread reads (the reader's turn)
  bool writing_ = false;         // a thread writes
  bool at_end_ = false;          // the input has ended, or failed
  bool input_may_wait_ = false;  // the next read may wait: it comes once all is written
  std::size_t sleeping_ = 0;
  // A regular file: where it stood at the start, the piece that it ended in (or whose read
  // failed) and where it ended.
  std::optional<std::uint64_t> file_start_;
  std::size_t end_piece_ = std::numeric_limits<std::size_t>::max();
  std::uint64_t file_end_ = 0;
  std::exception_ptr failure_;       // ends the run
  std::exception_ptr read_failure_;  // named once what was read before is written

  const std::function<void(std::size_t)> loop_job_ = [this](std::size_t) { Loop(); };
};

}  // namespace

bool AmountConverter::Convert(std::string_view amount, TextBuffer& out,
                              std::string& message) const {
  return direction_ == Direction::ToEuro
             ? ConvertTo<Direction::ToEuro>(*this, amount, out, message)
             : ConvertTo<Direction::ToLire>(*this, amount, out, message);
}

void AppendFaultReport(TextBuffer& out, std::uint64_t line_number, std::string_view message) {
  char digits[24];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, line_number);
  (void)error;  // 24 characters hold every 64-bit number
  out.Append("line ");
  out.Append(std::string_view(digits, static_cast<std::size_t>(end - digits)));
  out.Append(": ");
  out.Append(message);
  out.Append(".\n");
}

bool ConvertLines(const AmountConverter& converter, LineReader& input, OutputBuffer& out,
                  OutputBuffer& errors, WorkerPool& workers) {
  if (converter.Towards() == Direction::ToEuro) {
    return LinesConversion<Direction::ToEuro>(converter, input, out, errors, workers).Run();
  }
  return LinesConversion<Direction::ToLire>(converter, input, out, errors, workers).Run();
}

bool ConvertAmounts(const AmountConverter& converter, std::span<const std::string_view> amounts,
                    OutputBuffer& out, OutputBuffer& errors) {
  bool all_converted = true;
  std::uint64_t position = 0;
  std::string message;
  for (const std::string_view amount : amounts) {
    ++position;
    if (!converter.Convert(amount, out.Text(), message)) {
      all_converted = false;
      AppendFaultReport(errors.Text(), position, message);
    }
    out.FlushIfFull();
  }
  out.Flush();
  errors.TryFlush();
  return all_converted;
}

}  // namespace pavik::cli
