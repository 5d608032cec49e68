#include "cli/text_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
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

// A buffer may begin in memory lent to it (a place of the batch's ring): it writes there until
// the room runs out and then goes on in memory of its own with the text whole, never writing
// past the lent bytes nor letting them go, whether it was moved meanwhile or not.
TEST(TextBufferTest, ABufferInLentMemoryWritesThereAndGrowsOutOfItWhole) {
  for (const bool moved : {false, true}) {
    SCOPED_TRACE(moved ? "moved before it grows" : "where it was made");
    char lent[40];
    std::memset(lent, '#', sizeof lent);
    TextBuffer made(lent, 32);
    TextBuffer text = moved ? std::move(made) : TextBuffer();
    TextBuffer& buffer = moved ? text : made;
    buffer.Append("1936.27\n");
    buffer.Append(std::string(24, 'x'));
    EXPECT_EQ(buffer.Capacity(), 32u);
    EXPECT_EQ(buffer.View().data(), lent) << "the text is in the lent bytes";
    buffer.Append("\n0.52\n");
    EXPECT_EQ(buffer.View(), "1936.27\n" + std::string(24, 'x') + "\n0.52\n");
    EXPECT_NE(buffer.View().data(), lent) << "grown into memory of its own";
    EXPECT_EQ(std::string(lent + 32, 8), std::string(8, '#')) << "nothing past the lent room";
  }
}

}  // namespace
}  // namespace pavik::cli
