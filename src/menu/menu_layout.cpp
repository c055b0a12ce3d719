// The section menu's layout, list keys, colours and banner bars.
#include "menu/menu_layout.h"

#include <algorithm>
#include <utility>

namespace menu {

namespace {

constexpr int kOneColumnMost = 16;
constexpr int kTwoColumnsMost = 32;
constexpr int kBannerMiddle = 41;
constexpr int kPcRows = 25;

int HalfUp(int n) {
  return (n + 1) / 2;
}
int ThirdUp(int n) {
  return (n + 2) / 3;
}

MenuLayout OneColumn(int n, int m) {
  MenuLayout l;
  l.columns = 1;
  l.c1 = n;
  l.c12 = n;
  l.t = 14 - n / 2;
  if (n < 7) --l.t;
  if (n == 16) ++l.t;
  l.x = {41 - m / 2, 0, 0};
  return l;
}

MenuLayout TwoColumns(int n, int m) {
  MenuLayout l;
  l.columns = 2;
  l.c1 = HalfUp(n);
  l.c12 = n;
  l.t = 14 - l.c1 / 2;
  if (n > 30) ++l.t;
  l.x = {21 - m / 2, 61 - m / 2, 0};
  return l;
}

MenuLayout ThreeColumns(int n, int m) {
  MenuLayout l;
  l.columns = 3;
  l.c1 = ThirdUp(n);
  l.c12 = l.c1 + HalfUp(n - l.c1);
  l.t = 14 - l.c1 / 2;
  l.x = {17 - m / 2, 41 - m / 2, 65 - m / 2};
  return l;
}

// Left and Right move across the columns of one row; Right from the first of
// three columns adds c1 unchecked, so below the end of the second column it
// lands in the third.
int Across(const MenuLayout& l, int n, int s, bool right) {
  if (l.columns == 2) return std::min(s > l.c1 ? s - l.c1 : s + l.c1, n);
  if (l.columns != 3) return s;
  switch (ColumnOfName(l, s)) {
    case 0:
      return right ? s + l.c1 : std::min(s + l.c12, n);
    case 1:
      return right ? std::min(s - l.c1 + l.c12, n) : s - l.c1;
    default:
      return right ? s - l.c12 : s - l.c12 + l.c1;
  }
}

std::string Shading(uint8_t style, int width, bool left) {
  if (style > 40) return std::string(width, '\xDB');
  if (style > 30) return std::string(width, '\xB2');
  if (style > 20) return std::string(width, '\xB1');
  if (style > 10) return std::string(width, '\xB0');
  // Up to 10: the shading darkens towards the middle.
  const std::string outer(left ? 11 : 10, '\xB0');
  const std::string inner = std::string(5, '\xB1') + std::string(3, '\xB2');
  if (left) return outer + inner + '\xDB';
  return '\xDB' + std::string(inner.rbegin(), inner.rend()) + outer;
}

}  // namespace

MenuLayout WorkOutMenuLayout(int n, int m) {
  if (n <= kOneColumnMost) return OneColumn(n, m);
  if (n <= kTwoColumnsMost) return TwoColumns(n, m);
  return ThreeColumns(n, m);
}

int MenuRows(int n) {
  if (n < 2) return 0;
  const MenuLayout layout = WorkOutMenuLayout(n, 0);
  return std::min(layout.t + layout.c1 + 1, kPcRows);
}

int ThreeColumnRoom(const MenuLayout& layout) {
  return layout.x[1] - layout.x[0] - 2;
}

int ColumnOfName(const MenuLayout& layout, int s) {
  if (s <= layout.c1) return 0;
  if (layout.columns == 3 && s <= layout.c12) return 1;
  return layout.columns - 1;
}

ScreenPlace NamePlace(const MenuLayout& layout, int s) {
  const int column = ColumnOfName(layout, s);
  const int before = column == 0 ? 0 : column == 1 ? layout.c1 : layout.c12;
  return {layout.x[static_cast<size_t>(column)], layout.t + s - before};
}

MenuKey ClassifyMenuKey(platform::Key key) {
  namespace keys = platform::keys;
  static constexpr std::pair<platform::Key, MenuKey> kListKeys[] = {
      {keys::kUp, MenuKey::kUp},         {keys::kDown, MenuKey::kDown},
      {keys::kHome, MenuKey::kHome},     {keys::kEnd, MenuKey::kEnd},
      {keys::kLeft, MenuKey::kLeft},     {keys::kRight, MenuKey::kRight},
      {keys::kEnter, MenuKey::kEnter},   {keys::kEsc, MenuKey::kEsc},
      {keys::Char('Q'), MenuKey::kQuit},
  };
  for (const auto& [list_key, action] : kListKeys) {
    if (key == list_key) return action;
  }
  return MenuKey::kOther;
}

int MoveSelection(const MenuLayout& layout, int n, int s, MenuKey key) {
  if (n < 1) return s;
  switch (key) {
    case MenuKey::kUp:
      return s <= 1 ? n : s - 1;
    case MenuKey::kDown:
      return s >= n ? 1 : s + 1;
    case MenuKey::kHome:
      return 1;
    case MenuKey::kEnd:
      return n;
    case MenuKey::kLeft:
      return Across(layout, n, s, false);
    case MenuKey::kRight:
      return Across(layout, n, s, true);
    default:
      return s;
  }
}

MenuColours ChooseMenuColours(uint8_t style, bool colour_screen) {
  if (!colour_screen) return {0x0F, 0x70};
  static constexpr std::array<MenuColours, 10> kSchemes = {{
      {0x1F, 0x30},  // 1 white on blue, black on cyan
      {0x07, 0x30},  // 2 light grey on black, black on cyan
      {0x07, 0x40},  // 3 light grey on black, black on red
      {0x4F, 0x30},  // 4 white on red, black on cyan
      {0x2F, 0x02},  // 5 white on green, green on black
      {0x02, 0x70},  // 6 green on black, black on light grey
      {0x02, 0x20},  // 7 green on black, black on green
      {0x6F, 0xE0},  // 8 white on brown, black on yellow
      {0x9F, 0x0F},  // 9 white on light blue, white on black
      {0x9F, 0xF0},  // 10 white on light blue, black on white
  }};
  const int scheme = style % 10 == 0 ? 10 : style % 10;
  return kSchemes[static_cast<size_t>(scheme - 1)];
}

std::string BannerRow(uint8_t style, uint8_t middle) {
  return Shading(style, 20, true) + std::string(kBannerMiddle, static_cast<char>(middle)) +
         Shading(style, 19, false);
}

}  // namespace menu
