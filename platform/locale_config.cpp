// Which locale the system is configured with: the files the system's own start-up reads, in
// the same shell-assignment syntax, and the usual order of precedence among the variables.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "platform/locale_settings.h"

namespace pavik {
namespace {

constexpr std::string_view kBlanks = " \t\r";

std::string_view TrimmedLeft(std::string_view text) {
  const auto start = text.find_first_not_of(kBlanks);
  return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

// The value of one assignment: a quoted value ends at its closing quote (backslash escapes
// inside double quotes, as the shell has them); a bare value ends at the first blank, so a
// trailing "# comment" falls away.
std::string ValueOf(std::string_view text) {
  std::string value;
  if (!text.empty() && (text.front() == '"' || text.front() == '\'')) {
    const char quote = text.front();
    for (std::size_t i = 1; i < text.size() && text[i] != quote; ++i) {
      if (quote == '"' && text[i] == '\\' && i + 1 < text.size()) ++i;
      value += text[i];
    }
    return value;
  }
  return std::string(text.substr(0, text.find_first_of(kBlanks)));
}

using Assignments = std::map<std::string, std::string, std::less<>>;

void ParseAssignments(std::string_view text, Assignments& out) {
  while (!text.empty()) {
    const auto newline = text.find('\n');
    std::string_view rest = TrimmedLeft(text.substr(0, newline));
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    if (rest.empty() || rest.front() == '#' || rest.front() == ';') continue;
    constexpr std::string_view kExport = "export";
    if (rest.starts_with(kExport) && rest.size() > kExport.size() &&
        kBlanks.find(rest[kExport.size()]) != std::string_view::npos)
      rest = TrimmedLeft(rest.substr(kExport.size()));
    const auto equals = rest.find('=');
    if (equals == std::string_view::npos) continue;
    std::string_view key = rest.substr(0, equals);
    key = key.substr(0, key.find_last_not_of(kBlanks) + 1);
    out[std::string(key)] = ValueOf(TrimmedLeft(rest.substr(equals + 1)));
  }
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Fd() const { return fd_; }

 private:
  int fd_;
};

bool IsRegularFile(const struct stat& status) { return S_ISREG(status.st_mode); }

std::string FirstSet(const Assignments& vars, std::string_view first, std::string_view second) {
  for (const auto name : {first, second, std::string_view("LANG")}) {
    const auto it = vars.find(name);
    if (it != vars.end() && !it->second.empty()) return it->second;
  }
  return {};
}

}  // namespace

LocaleConfigPaths SystemLocaleConfigPaths() {
  const char* override_list = std::getenv("PAVIK_LOCALE_CONFIG");
  if (override_list == nullptr) return {{"/etc/locale.conf", "/etc/default/locale"}};
  LocaleConfigPaths paths;
  std::string_view rest = override_list;
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    const auto file = rest.substr(0, colon);
    if (!file.empty()) paths.files.emplace_back(file);
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return paths;
}

std::optional<std::string> ReadConfigFile(const std::string& file) {
  // Only a regular file is read, so that a FIFO, a device or a directory put in its place can
  // neither block nor feed an endless text. The first look spares opening anything else; the
  // open never blocks, and the look at the opened file is the one that counts.
  struct stat status {};
  if (stat(file.c_str(), &status) != 0 || !IsRegularFile(status)) return std::nullopt;
  const Descriptor fd(open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.Fd() < 0 || fstat(fd.Fd(), &status) != 0 || !IsRegularFile(status)) return std::nullopt;
  if (status.st_size > static_cast<off_t>(kMaxLocaleConfigBytes)) return std::nullopt;
  // One byte more than the limit tells a file that grew since fstat.
  std::string text(kMaxLocaleConfigBytes + 1, '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = read(fd.Fd(), text.data() + got, text.size() - got);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    got += static_cast<std::size_t>(n);
  }
  if (got > kMaxLocaleConfigBytes) return std::nullopt;
  text.resize(got);
  return text;
}

ConfiguredLocale ConfiguredLocaleOfText(std::string_view text) {
  Assignments vars;
  ParseAssignments(text, vars);
  return {FirstSet(vars, "LC_ALL", "LC_NUMERIC"), FirstSet(vars, "LC_ALL", "LC_MONETARY")};
}

ConfiguredLocale ConfiguredLocaleOf(const LocaleConfigPaths& paths) {
  for (const auto& file : paths.files) {
    if (const auto text = ReadConfigFile(file)) return ConfiguredLocaleOfText(*text);
  }
  return {};
}

}  // namespace pavik
