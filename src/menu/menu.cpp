// The section menu: the reader's home screen in a book with two or more
// sections. A banner with the menu titles, the section names in one to three
// columns, a highlight bar moved with the arrow keys and a help line; Enter
// goes to the highlighted section, Esc back to the page, Q ends the run.
#include "menu/menu.h"

#include <algorithm>
#include <optional>
#include <string>

#include "manuscript/manuscript.h"
#include "menu/menu_layout.h"
#include "screen/console.h"
#include "screen/keys.h"
#include "screen/windows.h"
#include "screen/writer.h"
#include "viewer/page.h"
#include "viewer/startup.h"
#include "viewer/status.h"

namespace menu {

namespace {

constexpr uint8_t kMenuStyleMost = 50;
constexpr uint8_t kTitleColour = 14;  // yellow
constexpr char kHelpText[] = " Select with arrow keys, Enter to accept, Esc to cancel, Q to quit ";

uint8_t Foreground(uint8_t attr) {
  return attr & 0x0F;
}
uint8_t Background(uint8_t attr) {
  return attr >> 4;
}

// On a colour screen a style above 50 becomes 1, in memory, for the rest of
// the run. Returns the style the banner is drawn with.
uint8_t SettleMenuStyle(viewer::Viewer& v, bool colour_screen) {
  uint8_t& style = manuscript::MenuStyle(v.book);
  if (colour_screen && style > kMenuStyleMost) style = 1;
  return style;
}

// The layout of the names; the three-column layout first cuts every name
// longer than its room, for the rest of the run.
MenuLayout LayOutNames(viewer::Viewer& v, MenuState& st, int n) {
  MenuLayout layout = WorkOutMenuLayout(n, st.NameWidth);
  if (layout.columns != 3) return layout;
  const int room = ThreeColumnRoom(layout);
  if (st.NameWidth <= room) return layout;
  for (int i = 1; i <= n; ++i) {
    const std::string& name = manuscript::SectionName(v.book, i);
    if (static_cast<int>(name.size()) > room) {
      manuscript::SetSectionName(v.book, i, name.substr(0, static_cast<size_t>(room)));
    }
  }
  st.NameWidth = static_cast<uint8_t>(room);
  return WorkOutMenuLayout(n, room);
}

void DrawBanner(viewer::Viewer& v, uint8_t style, uint8_t attr) {
  const int titles = manuscript::MenuTitleCount(v.book);
  if (titles == 0) return;
  screen::Screen& s = v.screen;
  screen::WriteAt(s, 1, 1, attr, BannerRow(style, 0xDF));
  for (int k = 1; k <= titles; ++k) {
    screen::WriteAt(s, 1, k + 1, attr, BannerRow(style, ' '));
    screen::WriteCentred(s, 1, 80, k + 1, kTitleColour, Background(attr),
                         manuscript::MenuTitle(v.book, k));
  }
  screen::WriteAt(s, 1, titles + 2, attr, BannerRow(style, 0xDC));
}

// What one visit of the menu shows.
struct MenuScreen {
  MenuLayout layout;
  int names = 0;
  uint8_t style = 0;
  MenuColours colours;
};

void DrawName(viewer::Viewer& v, const MenuScreen& menu, int i, uint8_t attr) {
  if (i < 1 || i > menu.names) return;
  const ScreenPlace at = NamePlace(menu.layout, i);
  screen::WriteAt(v.screen, at.column, at.row, attr, manuscript::SectionName(v.book, i));
}

void DrawMenuScreen(viewer::Viewer& v, const MenuState& st, const MenuScreen& menu) {
  screen::Screen& s = v.screen;
  const int bottom = v.state.ScreenRows;
  const uint8_t text = menu.colours.text;
  screen::FillArea(s, 1, 1, platform::kColumns, bottom, Foreground(text), Background(text), ' ');
  screen::DrawBox(s, 1, 1, platform::kColumns, bottom, Foreground(text), Background(text),
                  screen::kBoxSingle);
  DrawBanner(v, menu.style, text);
  for (int i = 1; i <= menu.names; ++i) DrawName(v, menu, i, text);
  DrawName(v, menu, st.MenuSelection, menu.colours.bar);
  viewer::WriteCentredAttr(v, 1, platform::kColumns, bottom, text, kHelpText);
  screen::SetConsoleColour(s, text);
}

// The terminal changed its size: the screen takes the new row count and the
// menu is drawn again on it.
void FollowResize(viewer::Viewer& v, const MenuState& st, const MenuScreen& menu) {
  viewer::SetUpVideo(v);
  if (viewer::RunIsOver(v)) return;
  DrawMenuScreen(v, st, menu);
}

// Moves the bar until Enter, Esc or Q.
MenuKey RunList(viewer::Viewer& v, MenuState& st, const MenuScreen& menu) {
  screen::Screen& s = v.screen;
  for (;;) {
    const std::optional<platform::Key> read = screen::GetKeyUnlessResized(s);
    if (viewer::RunIsOver(v)) return MenuKey::kQuit;
    if (!read) {
      FollowResize(v, st, menu);
      continue;
    }
    const MenuKey action = ClassifyMenuKey(screen::UpperKey(*read));
    DrawName(v, menu, st.MenuSelection, menu.colours.text);
    st.MenuSelection =
        static_cast<uint8_t>(MoveSelection(menu.layout, menu.names, st.MenuSelection, action));
    DrawName(v, menu, st.MenuSelection, menu.colours.bar);
    if (action == MenuKey::kEnter || action == MenuKey::kEsc || action == MenuKey::kQuit) {
      return action;
    }
  }
}

// The first line of section i. The section table of a damaged book may hold
// 0 there, which is no line: the book's first line stands in for it.
uint16_t FirstLineOfSection(const viewer::Viewer& v, int i) {
  return std::max<uint16_t>(manuscript::SectionStart(v.book, i), 1);
}

}  // namespace

void PadSectionNames(viewer::Viewer& v, MenuState& st) {
  const int n = manuscript::SectionNameCount(v.book);
  size_t width = 0;
  for (int i = 1; i <= n; ++i) {
    std::string name = manuscript::SectionName(v.book, i);
    name.erase(name.find_last_not_of(' ') + 1);
    width = std::max(width, name.size());
    manuscript::SetSectionName(v.book, i, std::move(name));
  }
  for (int i = 1; i <= n; ++i) {
    std::string name = manuscript::SectionName(v.book, i);
    name.resize(width, ' ');
    manuscript::SetSectionName(v.book, i, std::move(name));
  }
  st.NameWidth = static_cast<uint8_t>(width);
}

void SectionMenu(viewer::Viewer& v, MenuState& st) {
  screen::Screen& s = v.screen;
  screen::SetBrightBackground(s, v.state.DisplayClass);
  const bool colour_screen = screen::IsColourScreen(s);
  MenuScreen menu;
  menu.style = SettleMenuStyle(v, colour_screen);
  menu.colours = ChooseMenuColours(menu.style, colour_screen);
  menu.names = manuscript::SectionNameCount(v.book);
  menu.layout = LayOutNames(v, st, menu.names);
  DrawMenuScreen(v, st, menu);
  const MenuKey end = RunList(v, st, menu);
  if (viewer::RunIsOver(v)) return;
  screen::CursorOff(s);
  if (end == MenuKey::kQuit) {
    viewer::Shutdown(v);
    return;
  }
  if (end == MenuKey::kEnter) v.state.TopLine = FirstLineOfSection(v, st.MenuSelection);
  viewer::DrawTitleAndStatus(v);
  viewer::RedrawPage(v);
}

}  // namespace menu
