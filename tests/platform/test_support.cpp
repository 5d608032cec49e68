#include "test_support.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>
#include <vector>

namespace pavik::test {

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)) {
  if (const char* old = getenv(name_.c_str())) old_ = old;
  if (value)
    setenv(name_.c_str(), value->c_str(), 1);
  else
    unsetenv(name_.c_str());
}

ScopedEnv::~ScopedEnv() {
  if (old_)
    setenv(name_.c_str(), old_->c_str(), 1);
  else
    unsetenv(name_.c_str());
}

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "pavik-test-XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = buffer.data();
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void WriteFile(const std::string& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out.flush()) throw std::runtime_error("cannot write " + file);
}

}  // namespace pavik::test

// glibc's newlocale keeps the search list it builds from LOCPATH for good (the loaded locale
// data refers to it), which LeakSanitizer reports once per lookup. Only the tests set LOCPATH.
// The pattern matches anywhere in the frame's name: with glibc's debugging symbols installed
// the frame reads __argz_add_sep, without them argz_add_sep.
extern "C" const char* __lsan_default_suppressions() { return "leak:argz_add_sep\n"; }
