#include "platform/tty/terminal_caps.h"

#include <curses.h>
#include <gtest/gtest.h>
#include <term.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/tty/keymap.h"
#include "platform/tty/terminal_check.h"

namespace platform::tty {
namespace {

// TERM set for one test, and what it was put back afterwards.
class TermSetting {
 public:
  TermSetting() {
    if (const char* term = std::getenv("TERM")) saved_ = term;
  }
  ~TermSetting() {
    CloseTerminalDescription();
    if (saved_) {
      setenv("TERM", saved_->c_str(), 1);
    } else {
      unsetenv("TERM");
    }
  }
  void Set(const char* term) { setenv("TERM", term, 1); }

 private:
  std::optional<std::string> saved_;
};

std::string Shown(const char* value) {
  return value != nullptr ? value : "(none)";
}

// The one pass over the description finds what tigetstr finds for every key
// name, standard (kcuu1, kf13) and extended (kLFT5, kpADD), on descriptions
// of several kinds.
TEST(TerminalCapsTest, DescribedKeyStringsAreWhatTigetstrFinds) {
  TermSetting term;
  for (const char* name :
       {"xterm-256color", "tmux-256color", "linux", "vt100", "screen", "rxvt-unicode-256color"}) {
    SCOPED_TRACE(name);
    term.Set(name);
    ASSERT_TRUE(OpenTerminalDescription(-1));
    const std::vector<const char*> strings = DescribedKeyStrings();
    ASSERT_EQ(strings.size(), TerminfoKeys().size());
    int found = 0;
    for (size_t i = 0; i < strings.size(); ++i) {
      const char* capability = TerminfoKeys()[i].capability;
      SCOPED_TRACE(capability);
      const char* value = tigetstr(capability);
      const bool given = value != nullptr && value != reinterpret_cast<char*>(-1) && *value != 0;
      EXPECT_EQ(Shown(strings[i]), Shown(given ? value : nullptr));
      found += strings[i] != nullptr;
    }
    EXPECT_GE(found, 4) << "the cursor keys at least";
    CloseTerminalDescription();
  }
}

// The description that the check found good stays loaded for the terminal:
// opening it does not read it again, unless TERM names another one.
TEST(TerminalCapsTest, TheCheckedDescriptionIsTakenOverAsItIs) {
  TermSetting term;
  term.Set("xterm-256color");
  ASSERT_EQ(CheckTermType("xterm-256color"), TerminalTrouble::kNone);
  const auto up = static_cast<size_t>(TerminfoKeyIndex("kcuu1"));
  const char* checked = DescribedKeyStrings()[up];
  ASSERT_NE(checked, nullptr);
  ASSERT_TRUE(OpenTerminalDescription(-1));
  EXPECT_EQ(DescribedKeyStrings()[up], checked) << "the same description, not read again";
  term.Set("vt100");
  ASSERT_TRUE(OpenTerminalDescription(-1));
  EXPECT_EQ(std::string(termname()), "vt100");
  EXPECT_EQ(CheckTermType("dumb"), TerminalTrouble::kNoCursorAddressing);
  EXPECT_EQ(DescribedKeyStrings()[up], nullptr) << "a refused description is let go";
}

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
