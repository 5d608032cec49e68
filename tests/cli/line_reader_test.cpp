#include "cli/line_reader.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cli/output_buffer.h"

namespace pavik::cli {
namespace {

using namespace std::string_literals;

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { Close(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// A file holding `bytes`, read from its start.
Fd FileWith(const std::string& bytes) {
  std::FILE* file = std::tmpfile();
  EXPECT_NE(file, nullptr);
  const int fd = ::dup(::fileno(file));
  std::fclose(file);  // the descriptor keeps the deleted file alive
  EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::lseek(fd, 0, SEEK_SET);
  return Fd(fd);
}

std::vector<std::string> AllLines(int fd, std::size_t chunk) {
  LineReader reader(fd, chunk);
  std::vector<std::string> lines;
  while (reader.Refill()) {
    while (const auto line = reader.NextLine()) lines.emplace_back(*line);
  }
  return lines;
}

// The same, each chunk's whole lines taken at once and cut apart, as a caller that hands them
// to other threads reads them; then the rest with NextLine.
std::vector<std::string> AllLinesTaken(int fd, std::size_t chunk,
                                       std::size_t keep = LineReader::kWholeLines) {
  LineReader reader(fd, chunk, keep);
  std::vector<std::string> lines;
  while (reader.Refill()) {
    const std::string_view whole = reader.TakeWholeLines();
    EXPECT_TRUE(whole.empty() || whole.back() == '\n');
    LineCutter cutter(whole, reader.Keep());
    while (const auto line = cutter.Next()) lines.emplace_back(*line);
    EXPECT_EQ(cutter.Rest(), "");
    while (const auto line = reader.NextLine()) lines.emplace_back(*line);
  }
  return lines;
}

struct SplitCase {
  const char* why;
  std::string input;
  std::vector<std::string> lines;
};

const SplitCase kSplitCases[] = {
    {"empty input has no lines", "", {}},
    {"one empty line", "\n", {""}},
    {"empty lines stay lines", "\n\n\n", {"", "", ""}},
    {"plain lines", "1000\n-1000\n", {"1000", "-1000"}},
    {"last line without newline", "1000\n1936.27", {"1000", "1936.27"}},
    {"only a line without newline", "5", {"5"}},
    {"CRLF line ends", "1\r\n2\r\n", {"1", "2"}},
    {"CR at the end of an unterminated last line", "1\r\n2\r", {"1", "2"}},
    {"a lone CRLF is an empty line", "\r\n", {""}},
    {"only one CR is dropped", "7\r\r\n", {"7\r"}},
    {"a CR inside a line stays", "1\r2\n", {"1\r2"}},
    {"NUL bytes are kept",
     "1\0"
     "2\n\0\n"s,
     {"1\0"
      "2"s,
      "\0"s}},
    {"bytes above 0x7F are kept",
     "\xA0"
     "12\xFF\n",
     {"\xA0"
      "12\xFF"}},
    {"blanks are kept", "  12.5abc \t\n", {"  12.5abc \t"}},
};

TEST(LineReaderTest, SplitsAtNewlinesWhateverTheChunkSize) {
  for (const SplitCase& c : kSplitCases) {
    for (const std::size_t chunk : std::vector<std::size_t>{1, 2, 3, 5, 4096}) {
      SCOPED_TRACE(std::string(c.why) + ", chunk " + std::to_string(chunk));
      const Fd file = FileWith(c.input);
      EXPECT_EQ(AllLines(file.get(), chunk), c.lines);
      const Fd again = FileWith(c.input);
      EXPECT_EQ(AllLinesTaken(again.get(), chunk), c.lines) << "the lines taken whole";
    }
  }
}

TEST(LineReaderTest, LinesLongerThanTheBufferArriveWhole) {
  std::string input;
  std::vector<std::string> expected;
  for (const std::size_t length : std::vector<std::size_t>{100000, 0, 1, 33333, 7}) {
    std::string line(length, 'x');
    for (std::size_t i = 0; i < length; i += 97) line[i] = static_cast<char>('a' + i % 26);
    input += line + "\n";
    expected.push_back(line);
  }
  input += std::string(50001, '9');  // unterminated and long
  expected.push_back(std::string(50001, '9'));
  for (const std::size_t chunk : std::vector<std::size_t>{1, 7, 1024}) {
    SCOPED_TRACE(chunk);
    const Fd file = FileWith(input);
    EXPECT_EQ(AllLines(file.get(), chunk), expected);
    const Fd again = FileWith(input);
    EXPECT_EQ(AllLinesTaken(again.get(), chunk), expected) << "the lines taken whole";
  }
}

// Lines of every length up to a few words, read in chunks that end at every place in a line:
// a newline is looked for a word at a time, and bytes past what was read (old lines moved
// away, newlines among them) must never end a line.
TEST(LineReaderTest, LinesOfEveryLengthAcrossChunkEnds) {
  std::string input;
  std::vector<std::string> expected;
  for (std::size_t length = 0; length <= 40; ++length) {
    std::string line;
    for (std::size_t i = 0; i < length; ++i) line += static_cast<char>('0' + (length + i) % 10);
    input += line + (length % 3 == 0 ? "\r\n" : "\n");
    expected.push_back(line);
  }
  for (const std::size_t chunk : std::vector<std::size_t>{1, 3, 7, 8, 9, 15, 16, 17, 64}) {
    SCOPED_TRACE(chunk);
    const Fd file = FileWith(input);
    EXPECT_EQ(AllLines(file.get(), chunk), expected);
    const Fd again = FileWith(input);
    EXPECT_EQ(AllLinesTaken(again.get(), chunk), expected) << "the lines taken whole";
  }
}

// The word-at-a-time search flags a byte by arithmetic on the whole word: bytes one off
// "\n" either way, with the high bit set, and zero must never end a line, at any place
// within or across the two words searched inline, nor hide a newline after them.
TEST(LineReaderTest, BytesNearANewlineNeverEndALine) {
  const std::string near = std::string("\t\x0B\x8A\x89\x8B\xFF", 6) + std::string(1, '\0');
  std::string input;
  std::vector<std::string> expected;
  for (std::size_t length = 0; length <= 40; ++length) {
    std::string line;
    for (std::size_t i = 0; i < length; ++i) line += near[(length + i) % near.size()];
    input += line + "\n";
    expected.push_back(line);
  }
  for (const std::size_t chunk : std::vector<std::size_t>{5, 16, 17, 4096}) {
    SCOPED_TRACE(chunk);
    const Fd file = FileWith(input);
    EXPECT_EQ(AllLines(file.get(), chunk), expected);
    const Fd again = FileWith(input);
    EXPECT_EQ(AllLinesTaken(again.get(), chunk), expected) << "the lines taken whole";
  }
}

TEST(LineReaderTest, HandsOutCompleteLinesBeforeMoreInputArrives) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  Fd read_end(fds[0]);
  Fd write_end(fds[1]);
  LineReader reader(read_end.get());

  ASSERT_EQ(::write(write_end.get(), "1\n2", 3), 3);
  ASSERT_TRUE(reader.Refill());
  EXPECT_EQ(reader.NextLine(), "1");
  // "2" may still go on: it is not handed out, and the reader is ready to wait for more.
  EXPECT_EQ(reader.NextLine(), std::nullopt);

  ASSERT_EQ(::write(write_end.get(), "0\r\n3", 4), 4);
  ASSERT_TRUE(reader.Refill());
  EXPECT_EQ(reader.NextLine(), "20");
  EXPECT_EQ(reader.NextLine(), std::nullopt);

  write_end.Close();
  ASSERT_TRUE(reader.Refill());  // the end of the input completes the last line
  EXPECT_EQ(reader.NextLine(), "3");
  EXPECT_EQ(reader.NextLine(), std::nullopt);
  EXPECT_FALSE(reader.Refill());
  EXPECT_FALSE(reader.Refill());
}

// A pipe delivers what has been written so far, so reads end anywhere and leave older bytes,
// newlines among them, past the end of what was read. The input goes in pieces of 1 to 13
// bytes, each one read and its complete lines handed out before the next is written.
TEST(LineReaderTest, ShortReadsNeverEndALineAtOldBytes) {
  std::string input;
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < 400; ++i) {
    const std::size_t length = (i * 7) % 23;
    std::string line;
    for (std::size_t j = 0; j < length; ++j) line += static_cast<char>('a' + (i + j) % 26);
    input += line + "\n";
    expected.push_back(line);
  }
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  Fd read_end(fds[0]);
  Fd write_end(fds[1]);
  LineReader reader(read_end.get(), 32);
  std::vector<std::string> lines;
  for (std::size_t at = 0, piece = 1; at < input.size(); at += piece, piece = piece % 13 + 1) {
    const std::size_t size = std::min(piece, input.size() - at);
    ASSERT_EQ(::write(write_end.get(), input.data() + at, size), static_cast<ssize_t>(size));
    ASSERT_TRUE(reader.Refill());
    while (const auto line = reader.NextLine()) lines.emplace_back(*line);
  }
  write_end.Close();
  while (reader.Refill()) {
    while (const auto line = reader.NextLine()) lines.emplace_back(*line);
  }
  EXPECT_EQ(lines, expected);
}

std::string WithoutLeadingBlanks(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || (line.front() >= '\t' && line.front() <= '\r')))
    line.remove_prefix(1);
  return std::string(line);
}

TEST(LineReaderTest, WithALimitEachLineKeepsItsFirstBytesAfterTheBlanks) {
  constexpr std::size_t kKeep = 5;
  const SplitCase cases[] = {
      {"short lines are whole", "12\n-3\r\n\n", {"12", "-3", ""}},
      {"a long line is cut and the next one follows", "123456789\n42\n", {"12345", "42"}},
      {"the limit counts after the blanks", " \t\v\f\r  1234567\n", {"12345"}},
      {"blanks alone cost nothing, however many",
       std::string(40, ' ') + "5\n" + std::string(40, ' '),
       {"5", ""}},
      {"exactly the limit", "12345\n12345\r\n", {"12345", "12345"}},
      {"a CR after the limit is past it", "123456\r\n", {"12345"}},
      {"a long last line without newline", "1234567890", {"12345"}},
      {"NUL and high bytes count like any other", "\0\xa0\0\xa0\0\xa0\n"s, {"\0\xa0\0\xa0\0"s}},
      {"many long lines in a row", "aaaaaaa\nbbbbbbb\nccccccc", {"aaaaa", "bbbbb", "ccccc"}},
  };
  for (const SplitCase& c : cases) {
    for (const std::size_t chunk : {1u, 2u, 3u, 7u, 64u}) {
      const Fd fd = FileWith(c.input);
      LineReader reader(fd.get(), chunk, kKeep);
      std::vector<std::string> lines;
      while (reader.Refill()) {
        while (const auto line = reader.NextLine()) lines.push_back(WithoutLeadingBlanks(*line));
      }
      EXPECT_EQ(lines, c.lines) << c.why << ", chunk " << chunk;
      const Fd again = FileWith(c.input);
      std::vector<std::string> taken = AllLinesTaken(again.get(), chunk, kKeep);
      for (std::string& line : taken) line = WithoutLeadingBlanks(line);
      EXPECT_EQ(taken, c.lines) << c.why << ", chunk " << chunk << ", the lines taken whole";
    }
  }
}

// A line built from the parts in which it is read is what the reader hands out of it with the
// limit, wherever the parts begin and end.
TEST(KeptLineTest, ALineFromItsPartsIsTheLineAsHandedOut) {
  constexpr std::size_t kKeep = 5;
  struct Case {
    const char* why;
    std::string line;  // without its "\n"
    std::string kept;
  };
  const Case cases[] = {
      {"a short line is whole", "12", "12"},
      {"the CR before the newline is no part of it", "-3\r", "-3"},
      {"an empty line", "", ""},
      {"a long line is cut", "123456789", "12345"},
      {"the limit counts after the blanks", " \t\v\f\r  1234567", "12345"},
      {"blanks before a short amount", std::string(40, ' ') + "5", "5"},
      {"blanks alone", std::string(40, ' '), ""},
      {"CRs alone are blanks", "\r\r", ""},
      {"exactly the limit, then the CR", "12345\r", "12345"},
      {"a CR past the limit is cut with the rest", "123456\r", "12345"},
      {"a CR within the limit at the end", "1234\r", "1234"},
      {"a CR inside the line stays", "12\r34", "12\r34"},
      {"blanks after the amount stay", "  12  ", "12  "},
      {"NUL and high bytes count like any other", "\0\xa0\0\xa0\0\xa0"s, "\0\xa0\0\xa0\0"s},
  };
  for (const Case& c : cases) {
    for (std::size_t first = 0; first <= c.line.size(); ++first) {
      for (std::size_t second = first; second <= c.line.size(); ++second) {
        std::string text = "what was there before";
        KeptLine line(text, kKeep);
        line.Add(std::string_view(c.line).substr(0, first));
        line.Add(std::string_view(c.line).substr(first, second - first));
        line.Add(std::string_view(c.line).substr(second));
        line.End();
        EXPECT_EQ(text, c.kept) << c.why << ", parts cut at " << first << " and " << second;
      }
    }
    EXPECT_EQ(std::string(line_bytes::Kept(c.line.data(), c.line.size(), kKeep)), c.kept)
        << c.why << ": the reader's own cut of a long line agrees";
  }
}

TEST(LineReaderTest, WithALimitALongLineIsHandedOutBeforeItEnds) {
  for (const bool taken_whole : {false, true}) {
    SCOPED_TRACE(taken_whole ? "the lines after it taken whole" : "line by line");
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    Fd read_end(pipe_fds[0]), write_end(pipe_fds[1]);
    LineReader reader(read_end.get(), 4, 3);
    const std::string start = "  9876";  // the line goes on: no newline yet
    ASSERT_EQ(::write(write_end.get(), start.data(), start.size()), 6);
    std::optional<std::string_view> line;
    while (!line && reader.Refill()) line = reader.NextLine();
    ASSERT_TRUE(line);
    EXPECT_EQ(WithoutLeadingBlanks(*line), "987");
    const std::string rest = "54321\n7\n8";
    ASSERT_EQ(::write(write_end.get(), rest.data(), rest.size()), 9);
    write_end.Close();
    std::vector<std::string> lines;
    while (reader.Refill()) {
      if (taken_whole) {
        LineCutter cutter(reader.TakeWholeLines(), reader.Keep());
        while (const auto next = cutter.Next()) lines.emplace_back(*next);
      }
      while (const auto next = reader.NextLine()) lines.emplace_back(*next);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"7", "8"}))
        << "the rest of the long line is dropped";
  }
}

// A caller converts the lines of some chunks while the next chunks are read: the views of a
// chunk stay as they were until the reader's turn comes round to their buffer again, whatever
// the Refills before move or grow. With a limit, white space left out and the rest of a long
// line dropped move the turn on too, though they give no line.
TEST(LineReaderTest, LinesStayValidWhileTheRingComesRound) {
  std::string input;
  for (int i = 0; i < 3000; ++i) {
    input += std::string(static_cast<std::size_t>(i % 50), static_cast<char>('a' + i % 26)) +
             std::to_string(i) + (i % 5 == 0 ? "\r\n" : "\n");
    // Lines longer than the chunk: the buffers grow, one after another.
    if (i % 1000 == 500) input += std::string(20000 + static_cast<std::size_t>(i), '7') + "\n";
    // White space longer than the chunk before a short amount.
    if (i % 1000 == 700) input += std::string(5000, ' ') + "12\n";
  }
  for (const std::size_t keep : std::vector<std::size_t>{LineReader::kWholeLines, 100}) {
    for (const std::size_t buffers : std::vector<std::size_t>{2, 3, 5}) {
      for (const std::size_t chunk : std::vector<std::size_t>{7, 64, 1000}) {
        SCOPED_TRACE("keep " + std::to_string(keep) + ", buffers " + std::to_string(buffers) +
                     ", chunk " + std::to_string(chunk));
        const Fd reference = FileWith(input);
        const std::vector<std::string> expected = AllLinesTaken(reference.get(), chunk, keep);
        const Fd file = FileWith(input);
        LineReader reader(file.get(), chunk, keep, buffers);
        EXPECT_EQ(reader.Buffers(), buffers);
        struct Held {
          std::uint64_t turn;
          std::vector<std::string_view> lines;
        };
        std::deque<Held> held;      // the views of the last chunks, oldest first
        std::size_t most_held = 0;  // the most turns whose views were held at once
        std::vector<std::string> lines;
        for (;;) {
          // Views whose buffer the next Refill may read into are used now, the others later.
          while (!held.empty() && held.front().turn + buffers <= reader.Turn() + 1) {
            for (const std::string_view line : held.front().lines) lines.emplace_back(line);
            held.pop_front();
          }
          if (!reader.Refill()) break;
          Held chunk_lines{reader.Turn(), {}};
          LineCutter cutter(reader.TakeWholeLines(), reader.Keep());
          while (const auto line = cutter.Next()) chunk_lines.lines.push_back(*line);
          while (const auto line = reader.NextLine()) chunk_lines.lines.push_back(*line);
          held.push_back(std::move(chunk_lines));
          most_held = std::max(most_held,
                               static_cast<std::size_t>(held.back().turn - held.front().turn + 1));
        }
        for (const Held& chunk_lines : held) {
          for (const std::string_view line : chunk_lines.lines) lines.emplace_back(line);
        }
        EXPECT_EQ(lines, expected);
        EXPECT_EQ(most_held, buffers) << "views were held over every buffer of the ring";
      }
    }
  }
}

TEST(LineReaderTest, ReadFailuresCarryTheSystemError) {
  const Fd directory(::open("/", O_RDONLY | O_DIRECTORY));
  ASSERT_GE(directory.get(), 0);
  LineReader reader(directory.get());
  try {
    reader.Refill();
    ADD_FAILURE() << "reading a directory succeeded";
  } catch (const ReadError& error) {
    EXPECT_EQ(error.ErrorNumber(), EISDIR);
    EXPECT_STREQ(error.what(), std::strerror(EISDIR));
  }
}

int BytesWaiting(int fd) {
  int count = -1;
  EXPECT_EQ(::ioctl(fd, FIONREAD, &count), 0);
  return count;
}

TEST(OutputBufferTest, WritesOnlyWhenFlushedOrFull) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  Fd read_end(fds[0]);
  Fd write_end(fds[1]);
  OutputBuffer out(write_end.get(), 8);

  out.Text().Append("0.52\n");
  out.FlushIfFull();
  EXPECT_EQ(BytesWaiting(read_end.get()), 0);
  out.Text().Append("1\n");
  out.FlushIfFull();
  EXPECT_EQ(BytesWaiting(read_end.get()), 0);
  out.Text().Append("-1\n");  // 10 bytes now, past the size of 8
  out.FlushIfFull();
  EXPECT_EQ(BytesWaiting(read_end.get()), 10);
  EXPECT_TRUE(out.Text().Empty());
  out.Text().Append("x");
  out.Flush();
  char got[16] = {};
  EXPECT_EQ(::read(read_end.get(), got, sizeof got), 11);
  EXPECT_STREQ(got, "0.52\n1\n-1\nx");
}

// Put appends short texts and writes long ones as they are: either way the bytes leave in the
// order they were given, the buffer's own first.
TEST(OutputBufferTest, PutKeepsTheOrderOfShortAndLongTexts) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  const Fd fd(::dup(::fileno(file)));
  std::fclose(file);
  const std::string long_text(OutputBuffer::kDirectWrite + 1, 'L');
  {
    OutputBuffer out(fd.get(), 64);
    out.Text().Append("a\n");
    out.Put("b\n");  // short: appended
    out.Put(long_text);
    out.Put("c\n");
    out.Put(std::string(70, 'M'));  // short, but past the flush size
    out.Text().Append("d\n");
    out.Flush();
  }
  ::lseek(fd.get(), 0, SEEK_SET);
  std::string got(10000, '\0');
  got.resize(static_cast<std::size_t>(::read(fd.get(), got.data(), got.size())));
  EXPECT_EQ(got, "a\nb\n" + long_text + "c\n" + std::string(70, 'M') + "d\n");
}

TEST(OutputBufferTest, TextLargerThanAPipeArrivesWhole) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  Fd read_end(fds[0]);
  Fd write_end(fds[1]);
  std::string text;
  for (int i = 0; text.size() < (std::size_t{3} << 20); ++i) text += std::to_string(i) + "\n";

  std::string received;
  std::thread reader([&] {
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(read_end.get(), buffer, sizeof buffer)) > 0) {
      received.append(buffer, static_cast<std::size_t>(got));
    }
  });
  {
    OutputBuffer out(write_end.get());
    out.Text().Append(text);
    out.Flush();
  }
  write_end.Close();
  reader.join();
  EXPECT_EQ(received.size(), text.size());
  EXPECT_TRUE(received == text);
}

TEST(OutputBufferTest, WriteFailuresCarryTheSystemError) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction previous {};
  ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &previous), 0);

  const Fd full(::open("/dev/full", O_WRONLY));
  ASSERT_GE(full.get(), 0);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  Fd read_end(fds[0]);
  Fd write_end(fds[1]);
  read_end.Close();

  struct Case {
    const char* why;
    int fd;
    int error_number;
  };
  const Case cases[] = {
      {"full disk", full.get(), ENOSPC},
      {"reader gone", write_end.get(), EPIPE},
      {"closed descriptor", 1000, EBADF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    OutputBuffer out(c.fd);
    out.Text().Append("0.52\n");
    try {
      out.Flush();
      ADD_FAILURE() << "the write succeeded";
    } catch (const WriteError& error) {
      EXPECT_EQ(error.ErrorNumber(), c.error_number);
      EXPECT_STREQ(error.what(), std::strerror(c.error_number));
    }
    EXPECT_EQ(out.Text().View(), "0.52\n");  // nothing was written, nothing is lost
    EXPECT_FALSE(out.TryFlush());
    EXPECT_TRUE(out.Text().Empty());
  }
  ::sigaction(SIGPIPE, &previous, nullptr);
}

}  // namespace
}  // namespace pavik::cli
