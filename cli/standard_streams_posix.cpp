#include <poll.h>
#include <unistd.h>

#include "cli/standard_streams.h"

namespace pavik::cli {

void PrepareStandardStreams() {}

std::ptrdiff_t ReadSome(int fd, char* buffer, std::size_t size) { return ::read(fd, buffer, size); }

bool InputReady(int fd) {
  pollfd entry{fd, POLLIN, 0};
  return ::poll(&entry, 1, 0) > 0;
}

std::ptrdiff_t WriteSome(int fd, std::string_view text) {
  return ::write(fd, text.data(), text.size());
}

}  // namespace pavik::cli
