/*
 * Keeps the text after the last folder mark, cut at its first ".": "/usr/bin/pavik.x.y" gives
 * "pavik".
 */
#include "forms/program_title.h"

namespace pavik {

std::string_view ProgramName(std::string_view program_file, std::string_view folder_marks) {
  const std::size_t folder_end = program_file.find_last_of(folder_marks);
  std::string_view name =
      folder_end == std::string_view::npos ? program_file : program_file.substr(folder_end + 1);
  return name.substr(0, name.find('.'));
}

}  // namespace pavik
