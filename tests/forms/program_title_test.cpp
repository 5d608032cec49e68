// The program file's name as the provisional title takes it, with each platform's folder marks.
#include <gtest/gtest.h>

#include "forms/program_title.h"

namespace pavik {
namespace {

TEST(ProgramNameTest, DropsTheFolderAndEverythingFromTheFirstDot) {
  struct Row {
    std::string_view program_file;
    std::string_view folder_marks;
    std::string_view name;
  };
  const Row rows[] = {
      {"/usr/bin/pavik", kPosixFolderMarks, "pavik"},
      {"./build/Pavik.bin.old", kPosixFolderMarks, "Pavik"},
      {"/opt/pavik.d/PAVIK", kPosixFolderMarks, "PAVIK"},  // a dot in a folder counts not
      {"/tmp/.pavik", kPosixFolderMarks, ""},
      {"pavik", kPosixFolderMarks, "pavik"},
      {"C:\\Programmi\\Pavik\\PAVIK.EXE", kWindowsFolderMarks, "PAVIK"},
      {"C:/tools/My.Prog.exe", kWindowsFolderMarks, "My"},
      {"D:pavik.exe", kWindowsFolderMarks, "pavik"},  // the drive's own folder
      {"D:\\x\\noext", kWindowsFolderMarks, "noext"},
      {"E:\\.hidden", kWindowsFolderMarks, ""},
      {"C:\\dir\\a\\b", kPosixFolderMarks, "C:\\dir\\a\\b"},  // no folder mark of Linux
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ProgramName(row.program_file, row.folder_marks), row.name) << row.program_file;
  }
}

}  // namespace
}  // namespace pavik
