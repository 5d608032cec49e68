#include "cli/text_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace pavik::cli {
namespace {

// A buffer's bytes can be handed to another (a worker fills one of its own and gives it
// back): the text goes along whole, and the one moved from is empty and grows again from
// nothing, never writing into bytes it no longer has.
TEST(TextBufferTest, AMovedTextGoesAlongWholeAndLeavesAnEmptyBufferThatGrowsAgain) {
  const std::string long_text(5000, 'x');
  TextBuffer first(16);
  first.Append("0.52\n");
  first.Append(long_text);

  TextBuffer second(std::move(first));
  EXPECT_EQ(second.View(), "0.52\n" + long_text);
  EXPECT_TRUE(first.Empty());  // NOLINT(bugprone-use-after-move): its state is the point
  first.Append("1\n");
  first.Append(long_text);
  EXPECT_EQ(first.View(), "1\n" + long_text);

  TextBuffer third(8);
  third.Append("old");
  third = std::move(second);
  EXPECT_EQ(third.View(), "0.52\n" + long_text);
  EXPECT_TRUE(second.Empty());  // NOLINT(bugprone-use-after-move)
  char* room = second.Room(3);
  room[0] = '2';
  room[1] = '\n';
  second.SetEnd(room + 2);
  EXPECT_EQ(second.View(), "2\n");
}

}  // namespace
}  // namespace pavik::cli
