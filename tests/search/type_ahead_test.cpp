// Keys typed ahead while a missed search holds its message: the keyboard
// buffer keeps 15 of them, as the PC's did, and drops the rest with the bell,
// so that a storm of keys replays a bounded number of misses and the Esc
// typed after it is answered soon.
#include <gtest/gtest.h>

#include <string>

#include "platform/key_codes.h"
#include "support/book_builder.h"
#include "support/screen_text.h"
#include "support/viewer_harness.h"

namespace {

using support::ViewerHarness;

TEST(TypeAhead, AStormOfKeysDuringAMissIsCutToFifteen) {
  support::BookBuilder b;
  b.Title("Storm book");
  // Fewer than 80 lines: the scan never looks at the keyboard.
  for (int k = 1; k <= 50; ++k) b.Line("line " + std::to_string(k));
  ViewerHarness h(b.Build());
  ASSERT_FALSE(h.Start());
  // During the first miss's message 150 R keys (each a repeated miss), during
  // the second the reader's Esc.
  h.clock.on_sleep = [&h](int) {
    if (h.clock.Sleeps() == 1) h.terminal.TypeAheadString(std::string(150, 'r'));
    if (h.clock.Sleeps() == 2) h.terminal.TypeAhead(platform::keys::kEsc);
  };
  int sleeps_at_question = -1;
  std::string question;
  h.WhenWaiting([&] {
    sleeps_at_question = h.clock.Sleeps();
    question = support::RowText(h.mem(), 25, 1, 17);
    h.terminal.PushChar('y');
  });
  EXPECT_TRUE(h.Type("fzzz\r\r"));
  EXPECT_EQ(question, "  Quit? (Y/N) Y  ");
  // The first miss and the 15 R keys kept; the Esc found room behind 14.
  EXPECT_EQ(sleeps_at_question, 16);
  EXPECT_EQ(h.terminal.BeepCount(), 135);
  EXPECT_EQ(h.clock.TotalMs(), 16 * 1500);
}

}  // namespace
