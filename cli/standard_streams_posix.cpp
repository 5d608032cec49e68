/*
 * Gives the POSIX side of the stream calls: plain read and write, a non-blocking poll for
 * readiness, and fstat, lseek and pread for regular files, so reads at an offset leave the
 * position alone until SetFilePosition moves it.
 */
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "cli/standard_streams.h"

namespace pavik::cli {

void PrepareStandardStreams() {}

std::ptrdiff_t ReadSome(int fd, char* buffer, std::size_t size) { return ::read(fd, buffer, size); }

bool InputReady(int fd) {
  pollfd entry{fd, POLLIN, 0};
  // A timeout of 0 never waits; a hung-up or failed descriptor also counts as ready.
  return ::poll(&entry, 1, 0) > 0;
}

std::optional<std::uint64_t> FilePosition(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  const off_t position = ::lseek(fd, 0, SEEK_CUR);
  if (position < 0) return std::nullopt;
  return static_cast<std::uint64_t>(position);
}

std::ptrdiff_t ReadAt(int fd, char* buffer, std::size_t size, std::uint64_t offset) {
  // An offset that off_t cannot hold fails with EOVERFLOW rather than turning negative in the
  // cast.
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
    errno = EOVERFLOW;
    return -1;
  }
  return ::pread(fd, buffer, size, static_cast<off_t>(offset));
}

void SetFilePosition(int fd, std::uint64_t offset) {
  // An offset that off_t cannot hold, or a failing lseek, leaves the position where it was.
  if (offset <= static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
    ::lseek(fd, static_cast<off_t>(offset), SEEK_SET);
}

std::ptrdiff_t WriteSome(int fd, std::string_view text) {
  return ::write(fd, text.data(), text.size());
}

}  // namespace pavik::cli
