// Terminal types that will do for a full-screen book, and the line that
// names one that will not.
#include "platform/tty/terminal_check.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::tty::CheckTermType;
using platform::tty::TerminalTrouble;
using platform::tty::TermTroubleText;

TEST(TerminalCheck, TermTypes) {
  struct Case {
    const char* term;
    TerminalTrouble trouble;
  };
  // The order of the rows matters. An accepted description stays loaded, so "dumb" is asked about
  // while "linux" is still open, and "foo" comes straight after a refusal. A name shaped like a
  // path counts as merely unknown, while an empty string and a null pointer both count as unset.
  for (const Case c :
       {Case{"xterm-256color", TerminalTrouble::kNone}, Case{"vt100", TerminalTrouble::kNone},
        Case{"linux", TerminalTrouble::kNone}, Case{"dumb", TerminalTrouble::kNoCursorAddressing},
        Case{"foo", TerminalTrouble::kTermUnknown},
        Case{"../../etc/passwd", TerminalTrouble::kTermUnknown},
        Case{"", TerminalTrouble::kTermUnset}, Case{nullptr, TerminalTrouble::kTermUnset}}) {
    SCOPED_TRACE(c.term != nullptr ? c.term : "(unset)");
    EXPECT_EQ(CheckTermType(c.term), c.trouble);
  }
  // Asking again after a refusal and after a known type gives the same.
  EXPECT_EQ(CheckTermType("dumb"), TerminalTrouble::kNoCursorAddressing);
  // The refusal of "dumb" just before must not stick: a good type asked about next is accepted
  // again.
  EXPECT_EQ(CheckTermType("xterm-256color"), TerminalTrouble::kNone);
}

TEST(TerminalCheck, TheLineNamesTermItsValueAndWhatIsNeeded) {
  struct Case {
    TerminalTrouble trouble;
    const char* term;
    std::string line;
  };
  // Lines are compared whole, so a change of wording has to be made here too. In the control
  // character row the ESC and the DEL each become one '?', while the printable "[2J" between them
  // stays, so seven characters in give seven out. The last row passes "xterm", yet its line does
  // not mention the value.
  const Case cases[] = {
      {TerminalTrouble::kTermUnset, nullptr,
       "TERM is not set; the book needs it to name the terminal type, such as "
       "TERM=xterm-256color"},
      {TerminalTrouble::kTermUnknown, "foo",
       "TERM=foo is a terminal type that terminfo does not know; the book needs a known one, "
       "such as TERM=xterm-256color"},
      {TerminalTrouble::kNoCursorAddressing, "dumb",
       "TERM=dumb cannot move the cursor; the book needs a terminal type with cursor "
       "addressing, such as TERM=xterm-256color"},
      // Control characters of the value reach no terminal.
      {TerminalTrouble::kTermUnknown, "x\x1b[2Jy\x7f",
       "TERM=x?[2Jy? is a terminal type that terminfo does not know; the book needs a known "
       "one, such as TERM=xterm-256color"},
      {TerminalTrouble::kNotATerminal, "xterm", "needs a terminal to show the book on"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(TermTroubleText(c.trouble, c.term), c.line);
  }
}

}  // namespace
