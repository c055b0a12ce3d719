// What the terminal description (terminfo) says about drawing on the
// terminal: the strings for moving the cursor, erasing, scrolling,
// attributes and colours, and the flags that say how the terminal behaves.
// The screen writer composes its output from these alone.
#pragma once

#include <string>
#include <vector>

namespace platform::tty {

struct TerminalCaps {
  // The strings as the description holds them, padding ($<...>) removed;
  // empty where the description has none. Parameterised strings are
  // expanded by Expand.
  std::string cup, hpa, cuf, cub, cud, cuu, cuf1, cub1, cud1, cuu1, cr, home;
  std::string el, csr, ind, ri, indn, rin, rep;
  std::string sgr0, bold, smul, rev, blink, setaf, setab, op;
  std::string civis, cnorm, cvvis;
  bool bce = false;   // erasing fills with the current background colour
  bool am = false;    // writing the last column wraps to the next row
  bool xenl = false;  // ... only when the next character comes
  bool has_colours = false;
  int colours = -1;
  int pairs = -1;
};

// Reads the description of $TERM for the terminal on fd (setupterm) and
// makes it the current one, unless the current one is that of $TERM already
// (CheckTermType leaves it); false when the database does not know it.
// CloseTerminalDescription lets it go again.
bool OpenTerminalDescription(int fd);
void CloseTerminalDescription();

// The current terminal description (see OpenTerminalDescription).
TerminalCaps ReadTerminalCaps();

// The key strings of the current description, by the places of their names
// in TerminfoKeys() (keymap.h); null where it has none.
std::vector<const char*> DescribedKeyStrings();

// The description of a named terminal type from the terminal database, for
// tests and measurements; nothing (has_colours false, every string empty)
// when the database does not know it. Leaves the current terminal as it was.
bool LoadTerminalCaps(const char* name, TerminalCaps& caps);

// A parameterised string with its parameters filled in (terminfo's tparm);
// AppendExpanded puts it at the end of out.
std::string Expand(const std::string& cap, int p1, int p2 = 0);
void AppendExpanded(std::string& out, const std::string& cap, int p1, int p2 = 0);

}  // namespace platform::tty
