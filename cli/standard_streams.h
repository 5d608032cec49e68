// Where the bytes of pavik-convert enter and leave the process: the one place that differs
// between systems.
//
// POSIX: read(2) and write(2), bytes as they are.
// Windows: texts are in the ANSI code page, as the window's are. Output to a console is
// converted from the ANSI code page to UTF-16 and written with the console's wide-character
// output, so the console shows the window's characters whatever its own code page is. Output
// to anything else (a file, a pipe) is the ANSI bytes with CRLF line ends, the convention of
// Windows text files: each "\n" of the text is written as "\r\n". Input that is not a console
// is read in binary mode, byte for byte (a "\r" before "\n" is the line reader's business,
// and a Ctrl-Z byte is not an end of file); a console keeps its text mode, in which Ctrl-Z
// ends the input as it does for every console program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace pavik::cli {

// Sets the standard streams up as described above; call once before any other use.
void PrepareStandardStreams();

// Reads at most `size` bytes of `fd`: the count read, 0 at the end of the input, or -1 with
// errno set.
std::ptrdiff_t ReadSome(int fd, char* buffer, std::size_t size);

// True when a read of `fd` would return at once (with bytes, the end of the input or an
// error): a caller may then read ahead before it writes what it has. False when it may wait,
// and wherever that cannot be told (a console on Windows).
bool InputReady(int fd);

// Where `fd` stands in a regular file, whose bytes can be read at any offset without moving
// through them; none for a pipe, a terminal or a device, and on Windows, where the input is
// always read in turn.
std::optional<std::uint64_t> FilePosition(int fd);

// Reads at most `size` bytes of the regular file `fd` at `offset`, leaving its position as it
// is: the count read, 0 at the end of the file, or -1 with errno set.
std::ptrdiff_t ReadAt(int fd, char* buffer, std::size_t size, std::uint64_t offset);

// Moves the position of the regular file `fd` to `offset`, as far as the system lets it.
void SetFilePosition(int fd, std::uint64_t offset);

// Writes a first part of `text` to `fd`, at least one byte of a non-empty text: the count of
// bytes of `text` written, or -1 with errno set (EPIPE when the reader has gone away).
std::ptrdiff_t WriteSome(int fd, std::string_view text);

}  // namespace pavik::cli
