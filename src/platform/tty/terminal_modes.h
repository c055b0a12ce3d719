// The terminal's modes that the viewer switches on taking the terminal over
// and off on giving it back: the alternate screen, the keypad's transmit
// mode, the mouse wheel as arrow keys. Also the modes a started program may
// leave on that the viewer never uses (mouse reporting, bracketed paste),
// which are switched off whenever the terminal comes back and at every end.
#pragma once

#include <string>

namespace platform::tty {

// The strings of the terminal description that the modes come from, padding
// removed; empty where the description has none.
struct ModeCaps {
  std::string smcup, rmcup;  // the alternate screen on / off
  std::string smkx, rmkx;    // the keypad's transmit mode on / off
  std::string sgr0, cnorm;   // attributes off, the cursor shown
  std::string cup;           // cursor addressing (tells whether it speaks ECMA-48)
};

// What is sent to take the terminal over (at the start, after a started
// program, after Ctrl+Z) and to give it back (to a started program, on
// Ctrl+Z, at the end); what a crash sends, from whatever state; and what an
// end sends while a started program has the terminal (everything but the
// switch of screens: the normal screen is the program's, and switching to it
// again would move the cursor back to where the viewer found it).
struct ModeTexts {
  std::string take_over;
  std::string give_back;
  std::string crash;
  std::string end_handed_over;
};

// With wheel_as_keys, a terminal with an alternate screen gets DEC private
// mode 1007 (alternate scroll: the wheel sends Up and Down there). The
// resets of the modes of mouse reporting (1000, 1002, 1003, 1006) and of
// bracketed paste (2004) go to terminals whose cursor addressing is an
// ECMA-48 control sequence, which ignore private modes they lack.
ModeTexts ChooseModeTexts(const ModeCaps& caps, bool wheel_as_keys);

// BOOK_MOUSE: "0" leaves the wheel alone; anything else, or unset, makes it
// scroll.
bool WheelAsKeysWanted(const char* book_mouse);

// A string of the current terminal description without its padding marks
// ("$<5>"), as a program writes it by hand; empty when it has none.
std::string DescriptionString(const char* name);

// The mode strings of the current terminal description.
ModeCaps ReadModeCaps();

}  // namespace platform::tty
