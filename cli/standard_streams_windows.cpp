#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "cli/standard_streams.h"

namespace pavik::cli {
namespace {

// The most handed to the system in one call: its counts are 32-bit, and a piece's converted
// form (twice as many bytes as UTF-16, or one more byte per line end) must fit them too.
constexpr std::size_t kMaxPiece = std::size_t{1} << 20;

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return ::GetConsoleMode(handle, &mode) != 0;
}

int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:             // the pipe is being closed
    case ERROR_PIPE_NOT_CONNECTED:  // closed (what Wine says)
      return EPIPE;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    default:
      return EIO;
  }
}

// A first part of `text` of at most kMaxPiece bytes that does not end inside a character of
// the ANSI code page (a lead byte without its trail byte, in the double-byte code pages).
std::string_view WholeCharacters(std::string_view text) {
  if (text.size() <= kMaxPiece) return text;
  std::size_t end = 0;
  for (std::size_t next = 0; next <= kMaxPiece;) {
    end = next;
    next += ::IsDBCSLeadByte(static_cast<BYTE>(text[next])) ? std::size_t{2} : std::size_t{1};
  }
  return text.substr(0, std::max<std::size_t>(end, 1));
}

std::string WithCrlf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

bool WriteAll(HANDLE handle, const std::string& bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    DWORD put = 0;
    if (!::WriteFile(handle, bytes.data() + at, static_cast<DWORD>(bytes.size() - at), &put,
                     nullptr)) {
      return false;
    }
    at += put;
  }
  return true;
}

bool WriteConsoleAll(HANDLE handle, const std::string& ansi) {
  if (ansi.empty()) return true;
  const int ansi_size = static_cast<int>(ansi.size());
  const int wide_size = ::MultiByteToWideChar(CP_ACP, 0, ansi.data(), ansi_size, nullptr, 0);
  if (wide_size <= 0) return false;
  std::wstring wide(static_cast<std::size_t>(wide_size), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, ansi.data(), ansi_size, wide.data(), wide_size);
  std::size_t at = 0;
  while (at < wide.size()) {
    DWORD put = 0;
    if (!::WriteConsoleW(handle, wide.data() + at, static_cast<DWORD>(wide.size() - at), &put,
                         nullptr)) {
      return false;
    }
    at += put;
  }
  return true;
}

}  // namespace

void PrepareStandardStreams() {
  if (!IsConsole(HandleOf(0))) ::_setmode(0, _O_BINARY);
}

std::ptrdiff_t ReadSome(int fd, char* buffer, std::size_t size) {
  return ::_read(fd, buffer, static_cast<unsigned>(std::min(size, kMaxPiece)));
}

bool InputReady(int fd) {
  const HANDLE handle = HandleOf(fd);
  if (handle == INVALID_HANDLE_VALUE) return true;  // the read fails at once
  switch (::GetFileType(handle)) {
    case FILE_TYPE_DISK:
      return true;  // a file's read never waits
    case FILE_TYPE_PIPE: {
      DWORD available = 0;
      if (::PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr)) return available > 0;
      // A pipe whose writer has gone: the read gives the end of the input at once.
      return ::GetLastError() == ERROR_BROKEN_PIPE;
    }
    default:
      return false;  // a console or a device may wait
  }
}

// Here a file is read in turn like any other input: a read at an offset through a handle that
// was not opened for overlapped reads moves the handle's position as well.
std::optional<std::uint64_t> FilePosition(int) { return std::nullopt; }

std::ptrdiff_t ReadAt(int, char*, std::size_t, std::uint64_t) {
  errno = ENOSYS;
  return -1;
}

void SetFilePosition(int, std::uint64_t) {}

std::ptrdiff_t WriteSome(int fd, std::string_view text) {
  const HANDLE handle = HandleOf(fd);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = EBADF;
    return -1;
  }
  const std::string_view piece = WholeCharacters(text);
  const std::string bytes = WithCrlf(piece);
  const bool written = IsConsole(handle) ? WriteConsoleAll(handle, bytes) : WriteAll(handle, bytes);
  if (!written) {
    errno = ErrnoOf(::GetLastError());
    return -1;
  }
  return static_cast<std::ptrdiff_t>(piece.size());
}

}  // namespace pavik::cli
