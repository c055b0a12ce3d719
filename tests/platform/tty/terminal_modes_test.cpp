// The modes the terminal backend switches, as the bytes it sends on a
// pseudo-terminal: the wheel as arrow keys (DEC private mode 1007) on at the
// start and whenever the terminal comes back, off whenever it is handed on
// and at the end; the modes of mouse reporting and bracketed paste, which a
// started program may leave on, off whenever the terminal comes back and at
// the end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/terminal.h"
#include "platform/tty/tty_terminal.h"
#include "support/pty_bytes.h"

namespace platform::tty {
namespace {

using support::CaptureTerminalBytes;

constexpr const char* kWheelOn = "\x1b[?1007h";
constexpr const char* kWheelOff = "\x1b[?1007l";
constexpr const char* kForeignOff[] = {"\x1b[?1000l", "\x1b[?1002l", "\x1b[?1003l", "\x1b[?1006l",
                                       "\x1b[?2004l"};

bool Holds(const std::string& bytes, const char* sequence) {
  return bytes.find(sequence) != std::string::npos;
}

// The bytes of opening, Release, Reclaim and closing, for a terminal type
// and a value of BOOK_MOUSE (nullptr: unset).
std::vector<std::string> StartReleaseReclaimEnd(const char* term, const char* book_mouse) {
  std::unique_ptr<Terminal> terminal;
  const std::vector<std::function<void()>> steps = {
      [&] {
        if (book_mouse != nullptr) {
          setenv("BOOK_MOUSE", book_mouse, 1);
        } else {
          unsetenv("BOOK_MOUSE");
        }
        terminal = OpenTerminal();
        if (!terminal) std::_Exit(4);
      },
      [&] { terminal->Release(); },
      [&] { terminal->Reclaim(); },
      [&] { terminal.reset(); },
  };
  return CaptureTerminalBytes({25, 80}, term, steps).value_or(std::vector<std::string>{});
}

TEST(TerminalModes, TheWheelAndTheForeignModesAtEachHandOver) {
  struct Case {
    const char* name;
    const char* term;
    const char* book_mouse;
    bool wheel;    // 1007 on when the viewer has the terminal, off when not
    bool foreign;  // mouse reporting and bracketed paste reset
  };
  const std::vector<Case> cases = {
      {"an xterm", "xterm-256color", nullptr, true, true},
      {"BOOK_MOUSE=1", "xterm-256color", "1", true, true},
      {"BOOK_MOUSE=0 leaves the wheel alone", "xterm-256color", "0", false, true},
      {"tmux", "tmux-256color", nullptr, true, true},
      {"no alternate screen: no alternate scroll", "linux", nullptr, false, true},
      {"no ECMA-48 controls: no private modes", "vt52", nullptr, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> sent = StartReleaseReclaimEnd(c.term, c.book_mouse);
    ASSERT_EQ(sent.size(), 4u);
    const std::string &start = sent[0], &release = sent[1], &reclaim = sent[2], &end = sent[3];
    EXPECT_EQ(Holds(start, kWheelOn), c.wheel);
    EXPECT_EQ(Holds(reclaim, kWheelOn), c.wheel);
    EXPECT_EQ(Holds(release, kWheelOff), c.wheel);
    EXPECT_EQ(Holds(end, kWheelOff), c.wheel);
    for (const std::string* bytes : {&start, &release, &reclaim, &end}) {
      EXPECT_FALSE(Holds(*bytes, "\x1b[?1000h") || Holds(*bytes, "\x1b[?2004h"));
    }
    EXPECT_FALSE(Holds(release, kWheelOn) || Holds(end, kWheelOn));
    EXPECT_FALSE(Holds(start, kWheelOff) || Holds(reclaim, kWheelOff));
    for (const char* mode : kForeignOff) {
      SCOPED_TRACE(mode + 1);
      EXPECT_EQ(Holds(reclaim, mode), c.foreign);
      EXPECT_EQ(Holds(end, mode), c.foreign);
    }
  }
}

// The wheel's mode goes on after the alternate screen and off before the
// normal screen returns: on the normal screen the wheel stays the terminal's
// own (its scrollback).
TEST(TerminalModes, TheWheelIsOnOnlyOnTheAlternateScreen) {
  const std::vector<std::string> sent = StartReleaseReclaimEnd("xterm-256color", nullptr);
  ASSERT_EQ(sent.size(), 4u);
  const std::string alternate_on = "\x1b[?1049h", alternate_off = "\x1b[?1049l";
  for (const std::string* bytes : {&sent[0], &sent[2]}) {
    ASSERT_NE(bytes->find(alternate_on), std::string::npos);
    EXPECT_LT(bytes->find(alternate_on), bytes->find(kWheelOn));
  }
  for (const std::string* bytes : {&sent[1], &sent[3]}) {
    ASSERT_NE(bytes->find(alternate_off), std::string::npos);
    EXPECT_LT(bytes->find(kWheelOff), bytes->find(alternate_off));
  }
}

// An end while a started program has the terminal (a signal ended the
// viewer): whatever the program left on goes off, attributes and cursor too;
// the screen stays the normal one the program had, the cursor where it was.
TEST(TerminalModes, AnEndWhileHandedOverResetsWhatTheProgramLeft) {
  std::unique_ptr<Terminal> terminal;
  const std::vector<std::function<void()>> steps = {
      [&] {
        unsetenv("BOOK_MOUSE");
        terminal = OpenTerminal();
        if (!terminal) std::_Exit(4);
        terminal->Release();
      },
      [&] { terminal.reset(); },
  };
  const std::optional<std::vector<std::string>> sent =
      CaptureTerminalBytes({25, 80}, "xterm-256color", steps);
  ASSERT_TRUE(sent.has_value());
  ASSERT_EQ(sent->size(), 2u);
  const std::string& end = (*sent)[1];
  for (const char* mode : kForeignOff) {
    SCOPED_TRACE(mode + 1);
    EXPECT_TRUE(Holds(end, mode));
  }
  for (const char* sequence : {kWheelOff, "\x1b[?25h", "\x1b[?1l"}) {
    SCOPED_TRACE(sequence + 1);
    EXPECT_TRUE(Holds(end, sequence));
  }
  EXPECT_FALSE(Holds(end, "\x1b[?1049"));
}

}  // namespace
}  // namespace platform::tty
