#include "platform/tty/terminal_caps.h"

#include <curses.h>
#include <gtest/gtest.h>
#include <term.h>

#include <string>

namespace platform::tty {
namespace {

TEST(TerminalCapsTest, ReadsTheDescription) {
  TerminalCaps xterm, tmux;
  ASSERT_TRUE(LoadTerminalCaps("xterm-256color", xterm));
  ASSERT_TRUE(LoadTerminalCaps("tmux-256color", tmux));
  EXPECT_TRUE(xterm.bce);
  EXPECT_FALSE(tmux.bce);
  EXPECT_EQ(xterm.rep.empty(), false);
  EXPECT_EQ(tmux.rep.empty(), true);
  EXPECT_EQ(xterm.colours, 256);
  EXPECT_EQ(Expand(xterm.cup, 11, 39), "\x1b[12;40H");
  TerminalCaps none;
  EXPECT_FALSE(LoadTerminalCaps("no-such-terminal-type", none));
  EXPECT_TRUE(none.cup.empty());
}

// Padding is for terminals of old that needed time; the writer sends none.
TEST(TerminalCapsTest, PaddingIsRemoved) {
  TerminalCaps vt100;
  ASSERT_TRUE(LoadTerminalCaps("vt100", vt100));
  EXPECT_EQ(vt100.cup, "\x1b[%i%p1%d;%p2%dH");
  EXPECT_EQ(vt100.el, "\x1b[K");
}

// Expand gives what terminfo's own tparm gives, for every parameterised
// string the writer uses, on both kinds of description.
TEST(TerminalCapsTest, ExpandAgreesWithTparm) {
  for (const char* name : {"xterm-256color", "tmux-256color", "screen", "linux", "ansi"}) {
    TerminalCaps caps;
    ASSERT_TRUE(LoadTerminalCaps(name, caps)) << name;
    for (const std::string* cap :
         {&caps.cup, &caps.hpa, &caps.cuf, &caps.cub, &caps.cud, &caps.cuu, &caps.csr, &caps.indn,
          &caps.rin, &caps.rep, &caps.setaf, &caps.setab}) {
      if (cap->empty()) continue;
      for (int p1 : {0, 1, 7, 9, 15, 24, 99, 255}) {
        for (int p2 : {0, 1, 5, 42, 79}) {
          SCOPED_TRACE(testing::Message() << name << " " << *cap << " " << p1 << " " << p2);
          EXPECT_EQ(Expand(*cap, p1, p2), std::string(tiparm(cap->c_str(), p1, p2)));
        }
      }
    }
  }
}

}  // namespace
}  // namespace platform::tty
