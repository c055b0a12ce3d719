/*
 * Checks how keys are read from a scripted terminal, and how two character helpers treat the codes
 * at the edges of their ranges. The three readers differ in what stops them: GetKey waits through
 * a resize, GetKeyUnlessResized gives up at one, and PollKey returns at once when there is no key.
 * They share two flags in the Screen: resize_pending, which the caller has to clear, and quit,
 * which outlasts everything else. The count of pending events shows what a reader left untouched.
 */
#include "screen/keys.h"

#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "screen/writer.h"
#include "screen_fixture.h"

namespace screen_test {
namespace {

using KeysTest = ScreenTest;

using platform::Key;

// 'H' is 0x48, or 72, the same code as the Up key, so the extended flag alone separates the two.
TEST_F(KeysTest, GetKeyTellsExtendedKeysFromCharactersOfTheSameCode) {
  term.PushChar('H');
  term.PushExtended(0x48);
  EXPECT_EQ(screen::GetKey(s), (Key{false, 72}));
  EXPECT_EQ(screen::GetKey(s), platform::keys::kUp);
}

TEST_F(KeysTest, GetKeyPresentsTheScreenBeforeItWaits) {
  screen::WriteAt(s, 3, 2, 0x1E, "shown");
  term.PushChar(' ');
  screen::GetKey(s);
  // One wait presents once, and the cell checked next proves that the text written before the call
  // was in it.
  EXPECT_EQ(term.PresentCount(), 1);
  EXPECT_EQ(term.LastPresented().At(3, 2), (platform::Cell{'s', 0x1E}));
}

// With no key and no hook to supply one, a wait would never end; the exception turns that into a
// failure.
TEST_F(KeysTest, WaitingOnAnEmptyScriptFailsTheTest) {
  EXPECT_THROW(screen::GetKey(s), platform::ScriptExhausted);
}

// The resize does not come back as a result: the same call goes on to the q. The new height is
// known at once, while the grid keeps its 25 rows.
TEST_F(KeysTest, GetKeyNotesAResizeAndWaitsOn) {
  term.PushResize(43);
  term.PushChar('q');
  EXPECT_EQ(screen::GetKey(s), platform::keys::Char('q'));
  EXPECT_TRUE(s.resize_pending);
  EXPECT_EQ(screen::TerminalRows(s), 43);
  EXPECT_EQ(s.mem.Rows(), 25);  // the grid changes only when the caller resizes it
}

TEST_F(KeysTest, GetKeyUnlessResizedStopsAtAResize) {
  term.PushChar('a');
  term.PushResize(50);
  term.PushChar('b');
  EXPECT_EQ(screen::GetKeyUnlessResized(s), platform::keys::Char('a'));
  EXPECT_FALSE(s.resize_pending);
  // nullopt means a resize and not a key, so the caller can lay out the screen again before
  // reading on.
  EXPECT_EQ(screen::GetKeyUnlessResized(s), std::nullopt);
  EXPECT_TRUE(s.resize_pending);
  // While the resize is pending no key is taken.
  EXPECT_EQ(screen::GetKeyUnlessResized(s), std::nullopt);
  EXPECT_EQ(term.Pending(), 1u);
  // The reader does not clear the flag itself; until the caller does, the b stays in the script.
  s.resize_pending = false;
  EXPECT_EQ(screen::GetKeyUnlessResized(s), platform::keys::Char('b'));
}

TEST_F(KeysTest, PollKeyOnlyLooks) {
  // With an empty script PollKey neither throws nor waits, but it does present the screen.
  EXPECT_EQ(screen::PollKey(s), std::nullopt);
  EXPECT_EQ(term.PresentCount(), 1);
  term.PushResize(30);
  EXPECT_EQ(screen::PollKey(s), std::nullopt);
  EXPECT_TRUE(s.resize_pending);
  term.PushExtended(platform::keys::kDel.code);
  EXPECT_EQ(screen::PollKey(s), platform::keys::kDel);
  term.PushChar(27);
  EXPECT_EQ(screen::PollKey(s), platform::keys::kEsc);
}

// A quit event ends the run for good: every read after it, waiting or
// looking, returns kNoKey at once without taking what the script still holds.
TEST_F(KeysTest, AQuitEventEndsEveryReadFromThenOn) {
  // The readers are called through one pointer type. GetKey is wrapped in a lambda because its own
  // return type is not the optional that the pointer needs.
  const struct Case {
    const char* name;
    std::optional<Key> (*read)(screen::Screen&);
  } cases[] = {
      {"GetKey", [](screen::Screen& scr) -> std::optional<Key> { return screen::GetKey(scr); }},
      {"GetKeyUnlessResized", screen::GetKeyUnlessResized},
      {"PollKey", screen::PollKey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::HeadlessTerminal t;
    screen::Screen scr(t);
    t.PushChar('a');
    t.PushQuit(platform::QuitSignal::kHangUp);
    t.PushChar('b');
    t.PushResize(30);
    EXPECT_EQ(c.read(scr), platform::keys::Char('a'));
    EXPECT_FALSE(scr.quit);
    EXPECT_EQ(c.read(scr), platform::keys::kNoKey);
    EXPECT_TRUE(scr.quit);
    EXPECT_EQ(scr.quit_signal, platform::QuitSignal::kHangUp);
    // Quit has to win over a pending resize; otherwise GetKeyUnlessResized would answer nullopt
    // here instead of kNoKey.
    scr.resize_pending = true;
    EXPECT_EQ(c.read(scr), platform::keys::kNoKey);
    // The b and the resize behind the quit are still there after two more reads.
    EXPECT_EQ(t.Pending(), 2u);
  }
}

TEST(UpperStringTest, OnlyLowerCaseLettersChange) {
  // '`' and '{' are the direct neighbours of 'a' and 'z', so a range one too wide would change
  // them. Codes from 128 up stay as they are.
  EXPECT_EQ(screen::UpperString("az AZ {`@[ \x81\xE1 0~"), "AZ AZ {`@[ \x81\xE1 0~");
}

// Pairs on both sides of each limit: 31 and 32, 125 and 126. The range ends at '}', which leaves
// out '~'.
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
