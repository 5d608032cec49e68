#include "cli/conversion.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/conversion.h"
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
// own and no test of the direction. The result text is written straight into `out`, with the
// line's "\n"; a line that faults is the "\n" alone.
template <Direction kDirection>
[[gnu::always_inline]] inline bool ConvertTo(const AmountConverter& converter,
                                             std::string_view amount, TextBuffer& out,
                                             std::string& message) {
  char* const start = out.Room(converter.LineRoom());
  char* end;
  try {
    const double value = ParseAmount(amount);
    // An infinity or a NaN faults in either conversion before anything else happens; taken
    // here, such a line costs no throw. The window goes through the conversion all the same.
    if (!std::isfinite(value)) [[unlikely]] {
      message = InvalidOpMessage();
      out.Push('\n');
      return false;
    }
    if constexpr (kDirection == Direction::ToEuro) {
      end = WriteEuroText(start, ConvertLireToEuro(value), converter.Settings().DecimalMark);
    } else {
      end = converter.LireLayout().Write(start, ConvertEuroToLire(value));
    }
  } catch (const EMathError& fault) {
    message = fault.what();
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

// A fault met on a worker: its line, counted from 0 at its piece's first, and its message, a
// part of the piece's `messages`.
struct PieceFault {
  std::uint64_t line;
  std::size_t message_at;
  std::size_t message_length;
};

// A part of a chunk's whole lines, converted on one worker into texts of its own, which the
// caller then writes in the order of the pieces.
struct Piece {
  std::string_view lines;
  TextBuffer text;  // the result lines
  std::vector<PieceFault> faults;
  std::string messages;
  std::uint64_t line_count = 0;
  std::string_view rest;  // lines left over once `text` reached kPieceTextLimit
};

// A piece stops here, so that a chunk of short lines whose results are long (a long currency
// symbol) keeps the memory of every piece bounded; the caller converts the rest itself.
constexpr std::size_t kPieceTextLimit = std::size_t{1} << 18;
// Shorter pieces would cost more in handing out than they save.
constexpr std::size_t kMinPieceBytes = std::size_t{1} << 13;
// More pieces than workers, so that a worker slowed by the machine's other work holds up
// little of the chunk.
constexpr std::size_t kPiecesPerWorker = 4;

// The lines of standard input, one direction. Every line goes through ConvertTo: on the
// calling thread as they are cut, or, for a chunk large enough, on the workers piece by piece.
template <Direction kDirection>
class LinesConversion {
 public:
  LinesConversion(const AmountConverter& converter, LineReader& input, OutputBuffer& out,
                  OutputBuffer& errors, WorkerPool& workers)
      : converter_(converter), input_(input), out_(out), errors_(errors), workers_(workers) {}

  LinesConversion(const LinesConversion&) = delete;
  LinesConversion& operator=(const LinesConversion&) = delete;

  ~LinesConversion() {
    // Left by an exception: no worker may go on with pieces of what is going away.
    if (in_flight_) {
      try {
        workers_.Finish();
      } catch (...) {  // the exception that is leaving is the one to report
      }
    }
  }

  bool Run() {
    for (;;) {
      // Everything read so far is answered before a read that may wait for more input; while
      // more is there at once, the next chunk is read as the workers convert this one.
      if (in_flight_ && !InputReady(input_.Fd())) FinishPieces();
      bool more;
      try {
        more = input_.Refill();
      } catch (const ReadError&) {
        if (in_flight_) FinishPieces();
        throw;
      }
      // The lines of the chunk in flight are still valid: Refill keeps the last two.
      if (in_flight_) FinishPieces();
      if (!more) break;
      const std::string_view whole = input_.TakeWholeLines();
      if (workers_.Workers() > 1 && whole.size() >= 2 * kMinPieceBytes) {
        StartPieces(whole);
        // The unfinished line (there is at most one) is taken while its view is valid and
        // converted after the pieces.
        if (const auto line = input_.NextLine()) {
          held_line_.assign(*line);
          holding_line_ = true;
        }
        continue;
      }
      LineCutter cutter(whole, input_.Keep());
      ConvertHere(cutter);
      // The unfinished line: the last one at the end of the input, or a long one's kept part.
      while (const auto line = input_.NextLine()) ConvertLine(*line);
      out_.Flush();
      errors_.TryFlush();
    }
    return all_converted_;
  }

 private:
  [[gnu::always_inline]] void ConvertLine(std::string_view line) {
    ++line_number_;
    if (!ConvertTo<kDirection>(converter_, line, out_.Text(), message_)) [[unlikely]] {
      all_converted_ = false;
      AppendFaultReport(errors_.Text(), line_number_, message_);
    }
    out_.FlushIfFull();
  }

  void ConvertHere(LineCutter& cutter) {
    while (const auto line = cutter.Next()) ConvertLine(*line);
  }

  // Cuts `whole` at the first line end after each equal share (a long line may leave fewer
  // pieces) and hands the pieces to the workers.
  void StartPieces(std::string_view whole) {
    const std::size_t wanted =
        std::min<std::size_t>(kPiecesPerWorker * workers_.Workers(), whole.size() / kMinPieceBytes);
    if (pieces_.size() < wanted) pieces_.resize(wanted);
    std::size_t count = 0;
    for (std::size_t begin = 0; begin < whole.size(); ++count) {
      std::size_t end = whole.size();
      if (count + 1 < wanted) {
        const std::size_t share = std::max(begin, whole.size() / wanted * (count + 1));
        // Whole lines end in "\n": one is always found.
        const void* newline = std::memchr(whole.data() + share, '\n', whole.size() - share);
        end = static_cast<std::size_t>(static_cast<const char*>(newline) - whole.data()) + 1;
      }
      pieces_[count].lines = whole.substr(begin, end - begin);
      begin = end;
    }
    piece_count_ = count;
    in_flight_ = true;
    workers_.Start(count, piece_job_);
  }

  // Waits for the pieces (converting those not yet taken), then writes them in their order,
  // each one's fault reports numbered on from the lines before, and the held line after them.
  void FinishPieces() {
    in_flight_ = false;
    workers_.Finish();
    for (std::size_t i = 0; i < piece_count_; ++i) {
      const Piece& piece = pieces_[i];
      out_.Put(piece.text.View());
      for (const PieceFault& fault : piece.faults) {
        all_converted_ = false;
        AppendFaultReport(
            errors_.Text(), line_number_ + fault.line + 1,
            std::string_view(piece.messages).substr(fault.message_at, fault.message_length));
      }
      line_number_ += piece.line_count;
      if (!piece.rest.empty()) {
        LineCutter cutter(piece.rest, input_.Keep());
        ConvertHere(cutter);
      }
    }
    if (holding_line_) {
      holding_line_ = false;
      ConvertLine(held_line_);
    }
    out_.Flush();
    errors_.TryFlush();
  }

  // On a worker: touches nothing but `piece` (and reads the settings and the input). The
  // lines are converted into locals of this thread's own and stored into the piece once at
  // the end: the pieces lie side by side, and a field written on every line would share its
  // cache line with the neighbour that another worker is filling at the same time.
  void ConvertPiece(Piece& piece) const {
    TextBuffer text = std::move(piece.text);
    std::vector<PieceFault> faults = std::move(piece.faults);
    std::string messages = std::move(piece.messages);
    text.Clear();
    text.Reserve(std::min(2 * piece.lines.size(), kPieceTextLimit) + 4096);
    faults.clear();
    messages.clear();
    std::uint64_t line_count = 0;
    std::string_view rest;
    std::string message;
    LineCutter cutter(piece.lines, input_.Keep());
    while (const auto line = cutter.Next()) {
      if (!ConvertTo<kDirection>(converter_, *line, text, message)) [[unlikely]] {
        faults.push_back({line_count, messages.size(), message.size()});
        messages += message;
      }
      ++line_count;
      if (text.Size() >= kPieceTextLimit) [[unlikely]] {
        rest = cutter.Rest();
        break;
      }
    }
    piece.text = std::move(text);
    piece.faults = std::move(faults);
    piece.messages = std::move(messages);
    piece.line_count = line_count;
    piece.rest = rest;
  }

  const AmountConverter& converter_;
  LineReader& input_;
  OutputBuffer& out_;
  OutputBuffer& errors_;
  WorkerPool& workers_;
  std::uint64_t line_number_ = 0;
  bool all_converted_ = true;
  std::string message_;
  std::vector<Piece> pieces_;
  std::size_t piece_count_ = 0;
  bool in_flight_ = false;  // pieces_ are with the workers
  std::string held_line_;
  bool holding_line_ = false;
  const std::function<void(std::size_t)> piece_job_ = [this](std::size_t i) {
    ConvertPiece(pieces_[i]);
  };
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
