#include "screen/keys.h"

#include <gtest/gtest.h>

#include "platform/headless.h"
#include "screen/writer.h"
#include "screen_fixture.h"

namespace screen_test {
namespace {

using KeysTest = ScreenTest;

TEST_F(KeysTest, GetKeyTellsExtendedKeysByTheFlag) {
  term.PushChar('H');
  term.PushExtended(screen::kScanUp);
  EXPECT_EQ(screen::GetKey(s), 72);
  EXPECT_FALSE(s.ExtendedKey);
  EXPECT_EQ(screen::GetKey(s), 72);
  EXPECT_TRUE(s.ExtendedKey);
}

TEST_F(KeysTest, GetKeyPresentsTheScreenBeforeItWaits) {
  screen::WriteAt(s, 3, 2, 0x1E, "shown");
  term.PushChar(' ');
  screen::GetKey(s);
  EXPECT_EQ(term.PresentCount(), 1);
  EXPECT_EQ(term.LastPresented().At(3, 2), (platform::Cell{'s', 0x1E}));
}

TEST_F(KeysTest, WaitingOnAnEmptyScriptFailsTheTest) {
  EXPECT_THROW(screen::GetKey(s), platform::ScriptExhausted);
}

TEST_F(KeysTest, GetKeyNotesAResizeAndWaitsOn) {
  term.PushResize(43);
  term.PushChar('q');
  EXPECT_EQ(screen::GetKey(s), 'q');
  EXPECT_TRUE(s.resize_pending);
  EXPECT_EQ(screen::TerminalRows(s), 43);
  EXPECT_EQ(s.mem.Rows(), 25);  // the grid changes only when the caller resizes it
}

TEST_F(KeysTest, GetKeyUnlessResizedStopsAtAResize) {
  term.PushChar('a');
  term.PushResize(50);
  term.PushChar('b');
  EXPECT_EQ(screen::GetKeyUnlessResized(s), 'a');
  EXPECT_FALSE(s.resize_pending);
  EXPECT_EQ(screen::GetKeyUnlessResized(s), std::nullopt);
  EXPECT_TRUE(s.resize_pending);
  // While the resize is pending no key is taken.
  EXPECT_EQ(screen::GetKeyUnlessResized(s), std::nullopt);
  EXPECT_EQ(term.Pending(), 1u);
  s.resize_pending = false;
  EXPECT_EQ(screen::GetKeyUnlessResized(s), 'b');
}

TEST_F(KeysTest, PollKeyOnlyLooks) {
  EXPECT_EQ(screen::PollKey(s), std::nullopt);
  EXPECT_EQ(term.PresentCount(), 1);
  term.PushResize(30);
  EXPECT_EQ(screen::PollKey(s), std::nullopt);
  EXPECT_TRUE(s.resize_pending);
  term.PushExtended(screen::kScanDel);
  EXPECT_EQ(screen::PollKey(s), screen::kScanDel);
  EXPECT_TRUE(s.ExtendedKey);
  term.PushChar(27);
  EXPECT_EQ(screen::PollKey(s), 27);
  EXPECT_FALSE(s.ExtendedKey);
}

TEST(UpperStringTest, OnlyLowerCaseLettersChange) {
  EXPECT_EQ(screen::UpperString("az AZ {`@[ \x81\xE1 0~"), "AZ AZ {`@[ \x81\xE1 0~");
}

TEST(TypeableCharsTest, BlankToClosingBrace) {
  struct Case {
    uint8_t code;
    bool typeable;
  } const cases[] = {{31, false},  {32, true},   {'a', true},  {125, true},
                     {126, false}, {127, false}, {128, false}, {255, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.code));
    EXPECT_EQ(screen::InTypeableChars(c.code), c.typeable);
  }
}

}  // namespace
}  // namespace screen_test
