// The application's provisional title, before the start-up sets its own: the program file's
// name without its folder and without everything from its first "." on, every character after
// the first one in lower case (each front end lowers them by its platform's rules for its
// text: ProgramName gives the name to lower).
#pragma once

#include <string_view>

namespace pavik {

// The characters that end a folder in a program file's path: "/" on Linux and in the browser,
// "\", "/" and the drive's ":" on Windows.
inline constexpr std::string_view kPosixFolderMarks = "/";
inline constexpr std::string_view kWindowsFolderMarks = "\\/:";

// The program file's name without its folder and without everything from its first "." on.
std::string_view ProgramName(std::string_view program_file, std::string_view folder_marks);

}  // namespace pavik
