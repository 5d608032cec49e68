// Helpers of the platform tests: a scratch folder that removes itself, whole-file writes, and
// environment variables set for one scope.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace pavik::test {

class ScopedEnv {
 public:
  // Sets `name` to `value`, or unsets it for std::nullopt; the old state returns at the end.
  ScopedEnv(std::string name, const std::optional<std::string>& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

void WriteFile(const std::string& file, const std::string& text);

// LOCPATH pointing at the locales compiled for the tests.
class TestLocales {
 private:
  ScopedEnv locpath_{"LOCPATH", std::string(PAVIK_TEST_LOCPATH)};
};

}  // namespace pavik::test
