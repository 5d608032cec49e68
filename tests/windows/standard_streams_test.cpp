// pavik-convert's streams on Windows when they are not a console: files and pipes get the ANSI
// bytes with CRLF line ends, and input is read byte for byte. The console itself is shown by
// tests/windows/pavik_convert_test.sh, which gives the program a terminal.
#include "cli/standard_streams.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "cli/line_reader.h"
#include "cli/output_buffer.h"

namespace pavik::cli {
namespace {

using namespace std::string_literals;

class Pipe {
 public:
  Pipe() { EXPECT_EQ(::_pipe(fds_, 1 << 16, _O_BINARY), 0); }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  int read_end() const { return fds_[0]; }
  int write_end() const { return fds_[1]; }
  void CloseRead() { Close(fds_[0]); }
  void CloseWrite() { Close(fds_[1]); }

  std::string ReadAll() {
    CloseWrite();
    std::string bytes;
    char buffer[4096];
    for (int got; (got = ::_read(fds_[0], buffer, sizeof buffer)) > 0;) {
      bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
  }

 private:
  static void Close(int& fd) {
    if (fd >= 0) ::_close(fd);
    fd = -1;
  }
  int fds_[2] = {-1, -1};
};

std::string Written(const std::string& text) {
  Pipe pipe;
  OutputBuffer out(pipe.write_end());
  out.Text() = text;
  out.Flush();
  return pipe.ReadAll();
}

TEST(StandardStreams, RedirectedOutputHasCrlfLineEndsAndTheAnsiBytes) {
  const struct {
    std::string text;
    std::string bytes;
  } cases[] = {
      {"0.52\n", "0.52\r\n"},
      {"1\n\n2\n", "1\r\n\r\n2\r\n"},
      {"no line end", "no line end"},
      {"1.936.270 \x80\n", "1.936.270 \x80\r\n"},  // the euro sign of code page 1252, as it is
      {"a\r\n", "a\r\r\n"},                        // every "\n" is one line end
      {"\0\x1a\xff\n"s, "\0\x1a\xff\r\n"s},        // no byte ends the output
  };
  for (const auto& c : cases) EXPECT_EQ(Written(c.text), c.bytes);
}

TEST(StandardStreams, ALongTextIsWrittenWhole) {
  // Larger than the pieces handed to the system at once, and than the pipe's buffer.
  std::string text;
  for (int i = 0; i < 300000; ++i) text += std::to_string(i) + "\n";
  std::string bytes;
  for (int i = 0; i < 300000; ++i) bytes += std::to_string(i) + "\r\n";
  Pipe pipe;
  std::string got;
  // The reader drains the pipe while the writer fills it.
  std::thread reader([&pipe, &got] {
    char buffer[1 << 16];
    for (int n; (n = ::_read(pipe.read_end(), buffer, sizeof buffer)) > 0;) {
      got.append(buffer, static_cast<std::size_t>(n));
    }
  });
  {
    OutputBuffer out(pipe.write_end());
    out.Text() = text;
    out.Flush();
  }
  pipe.CloseWrite();
  reader.join();
  EXPECT_EQ(got.size(), bytes.size());
  EXPECT_TRUE(got == bytes);
}

TEST(StandardStreams, AReaderThatHasGoneAwayIsEpipe) {
  Pipe pipe;
  pipe.CloseRead();
  errno = 0;
  EXPECT_EQ(WriteSome(pipe.write_end(), "0.52\n"), -1);
  EXPECT_EQ(errno, EPIPE);
  OutputBuffer out(pipe.write_end());
  out.Text() = "0.52\n";
  try {
    out.Flush();
    ADD_FAILURE() << "no WriteError";
  } catch (const WriteError& error) {
    EXPECT_EQ(error.ErrorNumber(), EPIPE);
  }
}

TEST(StandardStreams, ADescriptorThatIsNotOpenIsEbadf) {
  errno = 0;
  EXPECT_EQ(WriteSome(1234, "x"), -1);
  EXPECT_EQ(errno, EBADF);
}

TEST(StandardStreams, InputIsReadByteForByte) {
  Pipe pipe;
  const std::string input =
      "1000\r\n\x1a"
      "2000\n3\r";
  ASSERT_EQ(::_write(pipe.write_end(), input.data(), static_cast<unsigned>(input.size())),
            static_cast<int>(input.size()));
  pipe.CloseWrite();
  LineReader reader(pipe.read_end());
  std::vector<std::string> lines;
  while (reader.Refill()) {
    while (const auto line = reader.NextLine()) lines.emplace_back(*line);
  }
  // Ctrl-Z is a byte like any other, and the line reader drops the "\r" of each line end.
  EXPECT_EQ(lines, (std::vector<std::string>{"1000",
                                             "\x1a"
                                             "2000",
                                             "3"}));
}

// The converter reads ahead only while a read would not wait: a file always, a pipe while it
// holds bytes or once its writer has gone, but not an empty pipe that more may come through.
TEST(StandardStreams, InputIsReadyUnlessAReadWouldWait) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(InputReady(::_fileno(file))) << "a file";
  std::fclose(file);

  Pipe pipe;
  EXPECT_FALSE(InputReady(pipe.read_end())) << "an empty pipe";
  ASSERT_EQ(::_write(pipe.write_end(), "1000\n", 5), 5);
  EXPECT_TRUE(InputReady(pipe.read_end())) << "a pipe holding bytes";
  char buffer[8];
  ASSERT_EQ(::_read(pipe.read_end(), buffer, sizeof buffer), 5);
  EXPECT_FALSE(InputReady(pipe.read_end())) << "a pipe read empty";
  pipe.CloseWrite();
  EXPECT_TRUE(InputReady(pipe.read_end())) << "a pipe whose writer has gone";
}

TEST(StandardStreams, RedirectedStandardInputIsSwitchedToBinaryMode) {
  DWORD mode = 0;
  ASSERT_FALSE(::GetConsoleMode(reinterpret_cast<HANDLE>(::_get_osfhandle(0)), &mode))
      << "standard input should not be a console under the test runner";
  PrepareStandardStreams();
  EXPECT_EQ(::_setmode(0, _O_BINARY), _O_BINARY) << "standard input was left in text mode";
}

}  // namespace
}  // namespace pavik::cli
