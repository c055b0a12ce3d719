/*
 * Decides whether a full-screen display is possible and words the reason when it is not. The
 * output is tested first, then TERM is looked up in terminfo. Success leaves the loaded
 * description current as shared state for the later takeover.
 */
#include "platform/tty/terminal_check.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/tty/terminal_caps.h"

namespace platform::tty {
namespace {

constexpr std::string_view kExample = "such as TERM=xterm-256color";

// Null becomes empty text. The unsigned cast keeps bytes from 0x80 up, as in UTF-8 names, from
// counting as control characters where char is signed.
std::string Shown(const char* term) {
  std::string text = term != nullptr ? term : "";
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return text;
}

// tigetstr gives null for an absent string and -1 for a name that is no string capability, so both
// are ruled out before the dereference.
bool Present(const char* capability) {
  return capability != nullptr && capability != reinterpret_cast<char*>(-1) && *capability != '\0';
}

}  // namespace

TerminalTrouble CheckTermType(const char* term) {
  if (term == nullptr || *term == '\0') return TerminalTrouble::kTermUnset;
  // An unset or empty TERM returns before this, leaving any current description in place.
  CloseTerminalDescription();
  int found = 0;
  if (setupterm(term, STDOUT_FILENO, &found) != OK || found != 1) {
    return TerminalTrouble::kTermUnknown;
  }
  if (!Present(tigetstr("cup"))) {
    // A description that will not do must not stay current.
    CloseTerminalDescription();
    return TerminalTrouble::kNoCursorAddressing;
  }
  return TerminalTrouble::kNone;
}

bool OutputIsTerminal() {
  return isatty(STDOUT_FILENO) == 1;
}

TerminalTrouble CheckTerminal() {
  // With redirected output TERM is never looked at.
  if (!OutputIsTerminal()) return TerminalTrouble::kNotATerminal;
  return CheckTermType(std::getenv("TERM"));
}

std::string TermTroubleText(TerminalTrouble trouble, const char* term) {
  const std::string named = "TERM=" + Shown(term);
  switch (trouble) {
    case TerminalTrouble::kTermUnset:
      return "TERM is not set; the book needs it to name the terminal type, " +
             std::string(kExample);
    case TerminalTrouble::kTermUnknown:
      return named +
             " is a terminal type that terminfo does not know; the book needs a known one, " +
             std::string(kExample);
    case TerminalTrouble::kNoCursorAddressing:
      return named +
             " cannot move the cursor; the book needs a terminal type with cursor addressing, " +
             std::string(kExample);
    case TerminalTrouble::kNotATerminal:
      return "needs a terminal to show the book on";
    case TerminalTrouble::kNone:
      // No trouble gives an empty text.
      break;
  }
  return {};
}

}  // namespace platform::tty
