// Whether this program's terminal can show a full-screen book, asked before
// the terminal is taken over, so that what is wrong can be said in one line.
#pragma once

#include <string>
#include <string_view>

namespace platform::tty {

enum class TerminalTrouble {
  kNone,
  kNotATerminal,        // standard output is no terminal (redirected)
  kTermUnset,           // TERM unset or empty
  kTermUnknown,         // terminfo has no description of TERM
  kNoCursorAddressing,  // the description cannot move the cursor (dumb)
};

// What is wrong with a terminal type (TERM's value; nullptr when unset)
// for a full-screen display: kNone when terminfo knows it and it can
// address the cursor. A description read before goes; the one that will do
// stays the current one, for the terminal to take over without reading it
// again (OpenTerminalDescription).
TerminalTrouble CheckTermType(const char* term);
// Whether standard output is a terminal; when not (`book > file`, a pipe),
// the book writes its text there instead of showing it.
bool OutputIsTerminal();
// Standard output, then TERM. A redirected standard input is no trouble:
// the keys come from the controlling terminal (tty::KeyInput).
TerminalTrouble CheckTerminal();

// The line that tells a TERM trouble: TERM, its value and what is needed
// (no line end). term as for CheckTermType; control characters in it are
// shown as "?".
std::string TermTroubleText(TerminalTrouble trouble, const char* term);

}  // namespace platform::tty
