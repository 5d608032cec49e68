// Which locale the system is configured with: the files the system's own start-up reads, in
// the same shell-assignment syntax, and the usual order of precedence among the variables.
#include <cstdlib>
#include <fstream>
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

bool ReadAssignments(const std::string& file, Assignments& out) {
  std::ifstream in(file);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    std::string_view rest = TrimmedLeft(line);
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
  return true;
}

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

ConfiguredLocale ConfiguredLocaleOf(const LocaleConfigPaths& paths) {
  Assignments vars;
  for (const auto& file : paths.files) {
    if (ReadAssignments(file, vars)) break;
  }
  return {FirstSet(vars, "LC_ALL", "LC_NUMERIC"), FirstSet(vars, "LC_ALL", "LC_MONETARY")};
}

}  // namespace pavik
