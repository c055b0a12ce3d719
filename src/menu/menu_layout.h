// The section menu's arithmetic: where the names stand in one, two or three
// columns, how the list keys move the highlight bar, and the colours and
// banner bars that the menu style picks. SectionMenu and PadSectionNames
// (menu.h) draw and run the menu with them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/key_codes.h"

namespace menu {

// Where n names of one width stand on the menu screen.
struct MenuLayout {
  int columns = 1;         // 1, 2 or 3
  int c1 = 0;              // names in the first column
  int c12 = 0;             // names in the first two columns (all n with fewer than 3 columns)
  int t = 0;               // the row above the first name of every column
  std::array<int, 3> x{};  // first screen column of each column of names
};

// The layout of n names of width m: one column up to 16 names, two up to
// 32, three from 33 on.
MenuLayout WorkOutMenuLayout(int n, int m);
// The rows the section menu of n names needs on screen: its names stand
// above the bottom row. 0 for fewer than two names (no menu); at most 25, the
// PC's screen, which a list too long for it overran there too.
int MenuRows(int n);
// The room for a name in the three-column layout: the space between the
// starts of two columns, less two blanks.
int ThreeColumnRoom(const MenuLayout& layout);

// The column (0, 1 or 2) that holds name s.
int ColumnOfName(const MenuLayout& layout, int s);
struct ScreenPlace {
  int column = 1;
  int row = 1;
  friend bool operator==(const ScreenPlace&, const ScreenPlace&) = default;
};
// Where name s (1-based) is written.
ScreenPlace NamePlace(const MenuLayout& layout, int s);

// The keys the list acts on; every other key is kOther and does nothing.
enum class MenuKey { kUp, kDown, kHome, kEnd, kLeft, kRight, kEnter, kEsc, kQuit, kOther };
// Classifies an upper-cased key: the movement keys are extended keys, Enter,
// Esc and Q plain ones.
MenuKey ClassifyMenuKey(platform::Key key);
// The highlighted name after a movement key, from s, with n names.
int MoveSelection(const MenuLayout& layout, int n, int s, MenuKey key);

// The attribute of the menu's text and background, and of the highlight bar.
struct MenuColours {
  uint8_t text = 0x0F;
  uint8_t bar = 0x70;
  friend bool operator==(const MenuColours&, const MenuColours&) = default;
};
// The colours for a menu style on a colour screen (its last decimal digit,
// 0 counting as 10, picks the scheme), or white on black with a black on
// light grey bar on any other screen.
MenuColours ChooseMenuColours(uint8_t style, bool colour_screen);

// One 80-character banner row: the left piece (20 characters) and the right
// piece (19) of the style's shading around 41 copies of middle.
std::string BannerRow(uint8_t style, uint8_t middle);

}  // namespace menu
