// The keyboard buffer of typed-ahead keys: 15 keys wait at most, a key
// beyond them is dropped, while changes of size and quits always get in.
#include "platform/key_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::KeyBuffer;
using platform::KeyEvent;

KeyEvent KeyOf(char c) {
  return {KeyEvent::Kind::kKey, platform::keys::Char(static_cast<uint8_t>(c))};
}
const KeyEvent kResize{KeyEvent::Kind::kResize, {}};
const KeyEvent kQuit{KeyEvent::Kind::kQuit, {}, platform::QuitSignal::kTerminate};

// Each event as a letter: the key's character, R for a resize, Q for a quit.
std::string Drain(KeyBuffer& buffer) {
  std::string taken;
  while (std::optional<KeyEvent> event = buffer.Take()) {
    if (event->kind == KeyEvent::Kind::kKey) taken += static_cast<char>(event->key.code);
    if (event->kind == KeyEvent::Kind::kResize) taken += 'R';
    if (event->kind == KeyEvent::Kind::kQuit) taken += 'Q';
  }
  return taken;
}

TEST(KeyBuffer, HoldsFifteenKeysAndDropsTheRest) {
  struct Case {
    const char* name;
    std::vector<KeyEvent> added;
    int dropped;
    std::string taken;
  };
  auto keys = [](const std::string& text) {
    std::vector<KeyEvent> events;
    for (char c : text) events.push_back(KeyOf(c));
    return events;
  };
  auto with = [](std::vector<KeyEvent> events, const KeyEvent& event) {
    events.push_back(event);
    return events;
  };
  const std::string fifteen = "abcdefghijklmno";
  const std::vector<Case> cases = {
      {"fifteen keys all wait", keys(fifteen), 0, fifteen},
      {"the sixteenth and later are dropped", keys(fifteen + "pqr"), 3, fifteen},
      {"a resize gets in when the keys are full", with(keys(fifteen + "p"), kResize), 1,
       fifteen + "R"},
      {"a quit gets in when the keys are full", with(keys(fifteen), kQuit), 0, fifteen + "Q"},
      {"resizes take no room", with(with(keys("ab"), kResize), KeyOf('c')), 0, "abRc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyBuffer buffer;
    int dropped = 0;
    for (const KeyEvent& event : c.added) dropped += buffer.Add(event) ? 0 : 1;
    EXPECT_EQ(dropped, c.dropped);
    EXPECT_EQ(Drain(buffer), c.taken);
    EXPECT_TRUE(buffer.Empty());
    EXPECT_EQ(buffer.WaitingKeys(), 0u);
  }
}

// Taking a key makes room for one more; keys kept without the bound (a
// paste) fill it too, so typed-ahead keys behind them are dropped.
TEST(KeyBuffer, TakingMakesRoomAndUnboundedKeysCount) {
  KeyBuffer buffer;
  for (char c : std::string("abcdefghijklmno")) ASSERT_TRUE(buffer.Add(KeyOf(c)));
  EXPECT_FALSE(buffer.Add(KeyOf('x')));
  EXPECT_EQ(buffer.Take()->key.code, 'a');
  EXPECT_TRUE(buffer.Add(KeyOf('p')));
  EXPECT_FALSE(buffer.Add(KeyOf('y')));

  KeyBuffer pasted;
  for (char c : std::string(20, 'z')) pasted.AddUnbounded(KeyOf(c));
  EXPECT_EQ(pasted.WaitingKeys(), 20u);
  EXPECT_FALSE(pasted.Add(KeyOf('x')));
  EXPECT_EQ(Drain(pasted), std::string(20, 'z'));
}

// An Esc is taken out from among the events waiting (a write that waits
// for room looks for it): the first one only, and everything else stays in
// its order; an extended key with Esc's code is not Esc. Taking one makes
// room for a key.
TEST(KeyBuffer, TakeKeyTakesTheFirstOneAndKeepsTheRest) {
  const KeyEvent esc = KeyOf('\x1b');
  const KeyEvent extended{KeyEvent::Kind::kKey, platform::keys::Extended(0x1B)};
  struct Case {
    const char* name;
    std::vector<KeyEvent> added;
    bool taken;
    std::string left;
  };
  const std::vector<Case> cases = {
      {"nothing waits", {}, false, ""},
      {"only other keys", {KeyOf('a'), kResize, KeyOf('b')}, false, "aRb"},
      {"an extended key of the same code", {extended}, false, "\x1b"},
      {"the only key", {esc}, true, ""},
      {"behind keys and a resize, before more",
       {KeyOf('a'), kResize, esc, KeyOf('b'), kQuit},
       true,
       "aRbQ"},
      {"the first of two", {KeyOf('a'), esc, KeyOf('b'), esc}, true, "ab\x1b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyBuffer buffer;
    for (const KeyEvent& event : c.added) buffer.AddUnbounded(event);
    EXPECT_EQ(buffer.TakeKey(platform::keys::kEsc), c.taken);
    EXPECT_EQ(Drain(buffer), c.left);
    EXPECT_EQ(buffer.WaitingKeys(), 0u);
  }

  KeyBuffer full;
  for (char c : std::string("abcdefghijklmn")) ASSERT_TRUE(full.Add(KeyOf(c)));
  ASSERT_TRUE(full.Add(esc));
  EXPECT_FALSE(full.Add(KeyOf('x')));
  EXPECT_TRUE(full.TakeKey(platform::keys::kEsc));
  EXPECT_TRUE(full.Add(KeyOf('o')));
  EXPECT_EQ(Drain(full), "abcdefghijklmno");
}

}  // namespace
