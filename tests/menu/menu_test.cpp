// The section menu, run headless through the whole viewer: layouts and rows,
// the list keys, the cut of long names, colours and banners by menu style,
// and what Enter, Esc and Q leave behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "manuscript/layout.h"
#include "manuscript/manuscript.h"
#include "screen/keys.h"
#include "support/book_builder.h"
#include "support/screen_text.h"
#include "support/viewer_harness.h"

namespace {

using support::ViewerHarness;

// Enter and Esc arrive as plain codes, unlike the arrow keys below, which carry the extended flag.
constexpr uint8_t kEnter = platform::keys::kEnter.code;
constexpr uint8_t kEsc = platform::keys::kEsc.code;

// One key press for a test's list. A lone code in braces, such as {kEnter} or {'H'}, is a plain
// key because the flag defaults to false. The list keys need the flag: a plain 'H' or 'P' must not
// move the bar.
struct Key {
  uint8_t code;
  bool extended = false;
};
const Key kUp{platform::keys::kUp.code, true};
const Key kDown{platform::keys::kDown.code, true};
const Key kLeft{platform::keys::kLeft.code, true};
const Key kRight{platform::keys::kRight.code, true};
const Key kHome{platform::keys::kHome.code, true};
const Key kEnd{platform::keys::kEnd.code, true};

// Pads to two digits, so 7 gives "S07". Names up to 99 then have the same width, and the columns
// the tests expect rest on that width of 3.
std::string Numbered(const char* stem, int i) {
  return stem + std::string(i < 10 ? "0" : "") + std::to_string(i);
}

// n sections of 10 lines each, named "S01".."Snn" unless names are given,
// menu style 1 (white on blue, a black on cyan bar);
// section i starts at line 10 (i - 1) + 1 and its lines read "text <i>".
support::BookBuilder SectionBook(int n, const std::vector<std::string>& names = {}) {
  // Names given by the caller must number at least n, as they are read by index without a check.
  support::BookBuilder b;
  b.Title("Menu book").MenuStyle(1);
  for (int i = 1; i <= n; ++i) {
    // The start agrees with the text because each round adds ten lines. When section 3 is added,
    // 20 lines are there and its start is 21. Changing one number means changing both.
    b.Section(names.empty() ? Numbered("S", i) : names[static_cast<size_t>(i - 1)],
              static_cast<uint16_t>(10 * (i - 1) + 1));
    b.Lines(10, "text " + std::to_string(i));
  }
  return b;
}

void Queue(ViewerHarness& h, const std::vector<Key>& keys) {
  // The terminal's key takes the flag first and the code second, the other way round from Key.
  for (const Key& k : keys) h.terminal.PushKey({k.extended, k.code});
}

// Starts the viewer on the menu with keys queued for it; the menu then waits.
void StartOnMenu(ViewerHarness& h, const std::vector<Key>& keys = {}) {
  Queue(h, keys);
  // Start returns true when the run has ended, as Q makes it do. A failed ASSERT leaves just this
  // helper, not the test that called it.
  ASSERT_FALSE(h.Start());
}

// Takes the high four bits, then the low four: 0x1F gives "1F", the form in which the attribute
// helpers write a cell.
std::string Hex(uint8_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[value >> 4], kDigits[value & 15]};
}

// Columns and rows count from 1.
struct ScreenPlace {
  int column;
  int row;
};
// Where name s of n = 5, 17, 34 or 35 names of width 3 stands.
ScreenPlace PlaceOf(int n, int s) {
  if (n == 5) return {40, 11 + s};
  if (n == 17) return s <= 9 ? ScreenPlace{20, 10 + s} : ScreenPlace{60, 10 + s - 9};
  // 34 names: 12, 11 and 11 from row 9; 35 names: 12, 12 and 11.
  const int c1 = 12;
  const int c12 = n == 34 ? 23 : 24;
  if (s <= c1) return {16, 8 + s};
  if (s <= c12) return {40, 8 + s - c1};
  return {64, 8 + s - c12};
}

std::string TextAt(const ViewerHarness& h, int column, int row, int length) {
  // RowText includes its last column, hence the minus 1.
  return support::RowText(h.mem(), row, column, column + length - 1);
}

// Up to 16 names stand in one column, 17 to 32 in two and more in three, with any extra names in
// the columns further left: 17 splits into 9 and 8, 34 into 12, 11 and 11. A column starts at its
// middle less half the name width. The middles are 41 for one column, 21 and 61 for two, and 17,
// 41 and 65 for three, so width 3 gives 40, 20 and 60, or 16, 40 and 64. Six names start on row 11
// but seven on row 12, so both sizes are listed.
TEST(SectionMenu, PlacesTheNamesInOneTwoOrThreeColumns) {
  struct Place {
    int name;
    int column;
    int row;
  };
  struct Case {
    int n;
    std::vector<Place> places;  // names of width 3: one column starts at 40
  };
  const std::vector<Case> cases = {
      {2, {{1, 40, 13}, {2, 40, 14}}},
      {6, {{1, 40, 11}, {6, 40, 16}}},
      {7, {{1, 40, 12}, {7, 40, 18}}},
      {16, {{1, 40, 8}, {16, 40, 23}}},
      {17, {{1, 20, 11}, {9, 20, 19}, {10, 60, 11}, {17, 60, 18}}},
      {31, {{1, 20, 8}, {16, 20, 23}, {17, 60, 8}, {31, 60, 22}}},
      {34, {{1, 16, 9}, {12, 16, 20}, {13, 40, 9}, {23, 40, 19}, {24, 64, 9}, {34, 64, 19}}},
      {56, {{1, 16, 6}, {19, 16, 24}, {20, 40, 6}, {38, 40, 24}, {39, 64, 6}, {56, 64, 23}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("N = " + std::to_string(c.n));
    ViewerHarness h(SectionBook(c.n).Build());
    StartOnMenu(h);
    for (const Place& p : c.places) {
      SCOPED_TRACE("name " + std::to_string(p.name));
      EXPECT_EQ(TextAt(h, p.column, p.row, 3), Numbered("S", p.name));
    }
    // Nothing stands left of the first column or on the rows around the names.
    const Place& first = c.places.front();
    // Columns 1 and 80 belong to the box, which leaves 78 between them.
    EXPECT_EQ(TextAt(h, 2, first.row - 1, 78), std::string(78, ' '));
    EXPECT_EQ(TextAt(h, 2, first.row, first.column - 2), std::string(first.column - 2, ' '));
  }
}

// Right and Left keep the row by adding or taking a column's length, and a result past N stops at
// N. With 17 names, Right on 9 would be 18 and stops at 17. With 34, Left from the first column
// goes round to the third by adding 12 + 11, so 1 gives 24, and 12 would give 35 and stops at 34.
// The second column is one shorter than the first, so Right on 12 lands on 24, the head of the
// third.
TEST(SectionMenu, ListKeysMoveTheBar) {
  struct Case {
    const char* name;
    int n;
    int from;  // reached with Down from name 1
    std::vector<Key> keys;
    int selection;
  };
  const std::vector<Case> cases = {
      {"Up on the first name wraps to the last", 5, 1, {kUp}, 5},
      {"Down on the last name wraps to the first", 5, 5, {kDown}, 1},
      {"End, then Home", 5, 3, {kEnd, kHome}, 1},
      {"Left and Right do nothing in one column", 5, 2, {kLeft, kRight}, 2},
      {"plain H and P are not Up and Down", 5, 2, {{'H'}, {'P'}, {'h'}}, 2},
      {"two columns: Right from the first", 17, 1, {kRight}, 10},
      {"two columns: Left from the second", 17, 10, {kLeft}, 1},
      {"two columns: Right past the end stops at N", 17, 9, {kRight}, 17},
      {"three columns: Right on name 12 lands on 24", 34, 12, {kRight}, 24},
      {"three columns: Right three times comes back", 34, 1, {kRight, kRight, kRight}, 1},
      {"three columns: Left from the first goes to the third", 34, 1, {kLeft}, 24},
      {"three columns: Left from the third goes to the second", 34, 24, {kLeft}, 13},
      {"three columns: Left from the second goes to the first", 34, 13, {kLeft}, 1},
      {"three columns: Left on name 12 stops at N", 34, 12, {kLeft}, 34},
      {"three columns: Right on the second's last stops at N", 35, 24, {kRight}, 35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerHarness h(SectionBook(c.n).Build());
    // The bar starts on name 1, so from - 1 presses of Down bring it to the case's first name.
    std::vector<Key> keys(static_cast<size_t>(c.from - 1), kDown);
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    StartOnMenu(h, keys);
    EXPECT_EQ(h.run.menu.MenuSelection, c.selection);
    // The bar (black on cyan) covers the selected name and nothing else.
    const ScreenPlace at = PlaceOf(c.n, c.selection);
    EXPECT_EQ(support::RowAttrs(h.mem(), at.row, at.column, at.column + 2), "303030");
    // Counts bar cells over the whole inside of the box. Three cells, the width of one name,
    // together with the check above rule out a bar left behind on an earlier name.
    int bars = 0;
    for (int row = 2; row < 25; ++row) {
      for (int column = 2; column < 80; ++column) {
        if (h.mem().At(column, row).attr == 0x30) ++bars;
      }
    }
    EXPECT_EQ(bars, 3);
  }
}

TEST(SectionMenu, EnterGoesToTheSectionAndEscKeepsThePage) {
  ViewerHarness h(SectionBook(3).Build());
  StartOnMenu(h, {kDown, kDown, {kEnter}});
  EXPECT_EQ(h.v.state.TopLine, 21);
  // Row 1 holds the title line, so the top line of the page stands on row 2.
  EXPECT_EQ(support::RowTextTrimmed(h.mem(), 2), "text 3");
  EXPECT_EQ(support::RowText(h.mem(), 1, 1, 10), "Menu book ");

  // Esc on another name: the page stays, but the next visit starts there.
  Queue(h, {{'m'}, kUp, {kEsc}});
  h.RunKeys();
  EXPECT_EQ(h.v.state.TopLine, 21);
  EXPECT_EQ(support::RowTextTrimmed(h.mem(), 2), "text 3");
  EXPECT_EQ(h.run.menu.MenuSelection, 2);
  // The checks run when the viewer next waits for a key, so they must be set before the key that
  // opens the menu. They must also push a key, or the menu would have nothing to go on with.
  h.WhenWaiting([&] {
    EXPECT_EQ(support::RowAttrs(h.mem(), 14, 40, 42), "303030");  // S02 under the bar
    EXPECT_EQ(support::RowAttrs(h.mem(), 15, 40, 42), "1F1F1F");
    h.terminal.PushChar(kEnter);
  });
  h.Press(kEsc);  // Esc in the key loop opens the menu of a book with sections
  // Enter took the kept selection, section 2, without another list key.
  EXPECT_EQ(h.v.state.TopLine, 11);
  EXPECT_FALSE(h.mem().CursorVisible());
}

// Either case of the letter ends the run from the menu. The screen must be left blank, the cursor
// shown again and the bright backgrounds switched off.
TEST(SectionMenu, QEndsTheRun) {
  for (const uint8_t q : {uint8_t{'Q'}, uint8_t{'q'}}) {
    SCOPED_TRACE(std::string(1, static_cast<char>(q)));
    ViewerHarness h(SectionBook(3).Build());
    Queue(h, {kDown, {q}});
    EXPECT_TRUE(h.Start());
    // Twenty-five empty rows are joined by 24 line breaks.
    EXPECT_EQ(support::ScreenText(h.mem(), 1, 25), std::string(24, '\n'));
    EXPECT_TRUE(h.mem().CursorVisible());
    EXPECT_FALSE(h.mem().bright_background);
  }
}

// In three columns a name has room for 22 characters. The cut is made in the opened book's names,
// not just in the drawing, so the title line and later visits show it too.
TEST(SectionMenu, CutsLongNamesInThreeColumnsForTheRun) {
  std::vector<std::string> names;
  for (int i = 1; i <= 34; ++i) names.push_back(Numbered("N", i) + " is a name of thirty chars");
  ViewerHarness h(SectionBook(34, names).Build());
  ASSERT_EQ(names[0].size(), 29u);
  StartOnMenu(h, {{kEnter}});
  const std::string cut = names[0].substr(0, 22);
  EXPECT_EQ(manuscript::SectionName(h.book, 1), cut);
  EXPECT_EQ(manuscript::SectionName(h.book, 34), names[33].substr(0, 22));
  EXPECT_EQ(h.run.menu.NameWidth, 22);
  // The title line shows the cut name too.
  EXPECT_NE(support::RowText(h.mem(), 1).find("\x15-" + cut + " "), std::string::npos);

  // Later visits must find the names at 22 and leave them so, without a further cut.
  for (int visit = 2; visit <= 3; ++visit) {
    SCOPED_TRACE("visit " + std::to_string(visit));
    h.WhenWaiting([&] {
      // Width 22 starts the columns at 6, 30 and 54. The name fills 6 to 27, and the two blanks
      // are the gap before the second column.
      EXPECT_EQ(TextAt(h, 6, 9, 24), cut + "  ");
      EXPECT_EQ(TextAt(h, 30, 9, 22), names[12].substr(0, 22));
      EXPECT_EQ(TextAt(h, 54, 19, 22), names[33].substr(0, 22));
      h.terminal.PushChar(kEsc);
    });
    h.Type("m");
    EXPECT_EQ(manuscript::SectionName(h.book, 1), cut);
  }
}

// The cases sit on the limits: 16 and 32 names are the most for one and two columns, and 33 names
// of exactly 22 characters just fit in three. The columns follow from the middles: 41 - 20 = 21,
// 21 - 15 = 6, 17 - 11 = 6 and 17 - 5 = 12.
TEST(SectionMenu, LeavesNamesWholeInOneAndTwoColumnsAndShortNamesInThree) {
  struct Case {
    int n;
    int length;
    int column;  // of the first name
    int row;
  };
  const std::vector<Case> cases = {
      {16, 40, 21, 8}, {32, 30, 6, 8}, {33, 22, 6, 10}, {40, 10, 12, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE("N = " + std::to_string(c.n));
    std::vector<std::string> names;
    for (int i = 1; i <= c.n; ++i) {
      // The number takes three characters, so length - 3 letters fill the name up.
      names.push_back(Numbered("N", i) + std::string(static_cast<size_t>(c.length - 3), 'x'));
    }
    ViewerHarness h(SectionBook(c.n, names).Build());
    StartOnMenu(h);
    EXPECT_EQ(manuscript::SectionName(h.book, c.n), names.back());
    EXPECT_EQ(h.run.menu.NameWidth, c.length);
    EXPECT_EQ(TextAt(h, c.column, c.row, c.length), names[0]);
  }
}

// The width is measured after trimming. "Eleven chars" has 12 characters and sets it; with its
// four trailing spaces it would have been 16.
TEST(PadSectionNames, TrimsThenPadsToTheWidestName) {
  ViewerHarness h(SectionBook(3, {"One   ", "Three", "Eleven chars    "}).Build());
  StartOnMenu(h);
  EXPECT_EQ(h.run.menu.NameWidth, 12);
  EXPECT_EQ(manuscript::SectionName(h.book, 1), "One         ");
  EXPECT_EQ(manuscript::SectionName(h.book, 2), "Three       ");
  EXPECT_EQ(manuscript::SectionName(h.book, 3), "Eleven chars");
  // One column of width 12 starts at 41 - 6; the bar is as wide as the names.
  EXPECT_EQ(TextAt(h, 35, 13, 12), "One         ");
  // One cell is read on each side of columns 35 to 46, to show that the bar stops at the padded
  // width.
  EXPECT_EQ(support::RowAttrs(h.mem(), 13, 34, 47), "1F3030303030303030303030301F");
}

// In these cases the last digit of the style picks the colours, with 0 for scheme 10, and the tens
// pick the banner's sides: 0 the gradient, 1 to 3 the shades from light to dark, 4 full blocks. A
// monochrome screen uses 0x0F and 0x70 whatever the last digit. Style 77 is kept there but
// replaced by 1 on a colour screen.
TEST(SectionMenu, ColoursAndBannerFollowTheMenuStyle) {
  // The left side is 20 wide and the right 19, one light cell fewer, so with the 41 columns
  // between them they fill the 80.
  const std::string gradient_left =
      std::string(11, '\xB0') + std::string(5, '\xB1') + std::string(3, '\xB2') + '\xDB';
  const std::string gradient_right =
      '\xDB' + std::string(3, '\xB2') + std::string(5, '\xB1') + std::string(10, '\xB0');
  struct Case {
    const char* name;
    uint8_t style;
    bool colour;
    uint8_t text;
    uint8_t bar;
    std::string left;
    std::string right;
    uint8_t style_after;
  };
  const std::vector<Case> cases = {
      {"0: scheme 10, gradient", 0, true, 0x9F, 0xF0, gradient_left, gradient_right, 0},
      {"23: scheme 3, medium shade", 23, true, 0x07, 0x40, std::string(20, '\xB1'),
       std::string(19, '\xB1'), 23},
      {"77 becomes 1 on a colour screen", 77, true, 0x1F, 0x30, gradient_left, gradient_right, 1},
      {"15: scheme 5, light shade", 15, true, 0x2F, 0x02, std::string(20, '\xB0'),
       std::string(19, '\xB0'), 15},
      {"38: scheme 8, dark shade", 38, true, 0x6F, 0xE0, std::string(20, '\xB2'),
       std::string(19, '\xB2'), 38},
      {"49: scheme 9, full blocks", 49, true, 0x9F, 0x0F, std::string(20, '\xDB'),
       std::string(19, '\xDB'), 49},
      {"77 stays on a monochrome screen", 77, false, 0x0F, 0x70, std::string(20, '\xDB'),
       std::string(19, '\xDB'), 77},
      {"4 on a monochrome screen", 4, false, 0x0F, 0x70, gradient_left, gradient_right, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerHarness h(SectionBook(2).MenuStyle(c.style).MenuTitle("THE TITLE").Build(),
                    {.rows = 25, .colour = c.colour});
    StartOnMenu(h);
    // The replacement of 77 is written to the opened book, so it is read back from there.
    EXPECT_EQ(manuscript::MenuStyle(h.book), c.style_after);
    // A monochrome display has no bright backgrounds to switch to.
    EXPECT_EQ(h.mem().bright_background, c.colour);
    EXPECT_EQ(support::RowText(h.mem(), 1), c.left + std::string(41, '\xDF') + c.right);
    // Fifteen blanks, the nine characters of the title and 17 blanks fill the 41 columns. The
    // title starts at 20 + 15 + 1 = 36.
    EXPECT_EQ(support::RowText(h.mem(), 2),
              c.left + std::string(15, ' ') + "THE TITLE" + std::string(17, ' ') + c.right);
    EXPECT_EQ(support::RowText(h.mem(), 3), c.left + std::string(41, '\xDC') + c.right);
    const std::string text = Hex(c.text);
    EXPECT_EQ(support::AttrRuns(h.mem(), 1), text + "*80");
    EXPECT_EQ(support::AttrRuns(h.mem(), 10), text + "*80");
    EXPECT_EQ(h.mem().At(40, 13).attr, c.bar);  // S01, selected
    EXPECT_EQ(h.mem().At(40, 14).attr, c.text);
    // The title in yellow on the menu background, centred (9 characters: column 36).
    EXPECT_EQ(TextAt(h, 36, 2, 9), "THE TITLE");
    // Keeps the background half of the attribute and sets the foreground to 0x0E, so 0x1F becomes
    // 0x1E.
    EXPECT_EQ(h.mem().At(36, 2).attr, (c.text & 0xF0) | 0x0E);
  }
}

// Without titles the box has its top line on row 1 and its sides from row 2. With titles, title k
// stands on row k + 1, and the sides start at the number of titles plus 3, so three titles give
// row 6.
TEST(SectionMenu, DrawsTheBoxTitlesAndHelpLine) {
  const std::string top = '\xDA' + std::string(78, '\xC4') + '\xBF';
  const std::string side = '\xB3' + std::string(78, ' ') + '\xB3';
  const std::string help = " Select with arrow keys, Enter to accept, Esc to cancel, Q to quit ";
  // The corner, five dashes, 67 characters of help, six dashes and the other corner make 80, which
  // puts the help at columns 7 to 73.
  const std::string bottom =
      '\xC0' + std::string(5, '\xC4') + help + std::string(6, '\xC4') + '\xD9';
  struct Case {
    int titles;
    int first_box_row;  // the first row that shows the box's sides
  };
  for (const Case c : {Case{0, 2}, Case{1, 4}, Case{3, 6}}) {
    SCOPED_TRACE(std::to_string(c.titles) + " titles");
    support::BookBuilder b = SectionBook(2);
    for (int k = 1; k <= c.titles; ++k) b.MenuTitle("Title line " + std::to_string(k));
    ViewerHarness h(b.Build());
    StartOnMenu(h);
    if (c.titles == 0) {
      EXPECT_EQ(support::RowText(h.mem(), 1), top);
    }
    for (int k = 1; k <= c.titles; ++k) {
      EXPECT_EQ(TextAt(h, 21, k + 1, 41),
                std::string(14, ' ') + "Title line " + std::to_string(k) + std::string(15, ' '));
    }
    EXPECT_EQ(support::RowText(h.mem(), c.first_box_row), side);
    EXPECT_EQ(support::RowText(h.mem(), 24), side);
    EXPECT_EQ(support::RowText(h.mem(), 25), bottom);
    EXPECT_EQ(support::AttrRuns(h.mem(), 25), "1F*80");
    EXPECT_EQ(h.screen.console_attr, 0x1F);
  }
}

// The new size arrives as an event in the key queue, after Down. The menu must redraw for 30 rows,
// move its bottom line there and keep the selection.
TEST(SectionMenu, FollowsAChangeOfTheTerminalsSize) {
  ViewerHarness h(SectionBook(2).Build());
  h.terminal.PushExtended(platform::keys::kDown.code);
  h.terminal.PushResize(30);
  // Set before the start, because the menu runs inside StartOnMenu and uses up the queued events
  // there.
  h.WhenWaiting([&] {
    EXPECT_EQ(h.v.state.ScreenRows, 30);
    EXPECT_EQ(h.mem().Rows(), 30);
    EXPECT_EQ(support::RowText(h.mem(), 30, 7, 73),
              " Select with arrow keys, Enter to accept, Esc to cancel, Q to quit ");
    EXPECT_EQ(support::RowText(h.mem(), 29, 1, 1), "\xB3");
    // Row 14 is also where S02 stands on 25 rows: the names do not move with the height.
    EXPECT_EQ(support::RowAttrs(h.mem(), 14, 40, 42), "303030");  // the bar stays on S02
    h.terminal.PushChar(kEnter);
  });
  StartOnMenu(h);
  EXPECT_EQ(h.v.state.TopLine, 11);
  EXPECT_EQ(support::RowTextTrimmed(h.mem(), 11), "text 2");
  EXPECT_EQ(support::RowTextTrimmed(h.mem(), 29), "");
  EXPECT_EQ(support::RowText(h.mem(), 30, 1, 4), " L: ");
}

TEST(SectionMenu, SectionEntriesOutsideTheBookGiveASoundPage) {
  struct Case {
    const char* name;
    uint16_t entry;  // the section table entry of section 2
    uint16_t top_line;
    std::string row2;
  };
  const std::vector<Case> cases = {
      {"entry 0 stands for line 1", 0, 1, "text 1"},
      {"entry past the end shows blank rows", 500, 500, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerHarness h(
        SectionBook(3).PokeTableWord(manuscript::layout::SectionTableAt(2), c.entry).Build());
    StartOnMenu(h, {kDown, {kEnter}});
    EXPECT_EQ(h.v.state.TopLine, c.top_line);
    EXPECT_EQ(support::RowTextTrimmed(h.mem(), 2), c.row2);
    EXPECT_EQ(support::RowTextTrimmed(h.mem(), 24), c.top_line == 1 ? "text 3" : "");
  }
}

TEST(SectionMenu, FewerTableEntriesThanNamesStayInsideTheBlock) {
  // Three names but one table entry; the entries of names 2 and 3 hold the
  // filler that a book maker leaves in unused entries (0x4949 = 18761).
  namespace layout = manuscript::layout;
  // Multiplying by 0x101 puts the filler byte into both halves of the word, so the byte order does
  // not matter.
  constexpr uint16_t kFillerWord = layout::kTableFiller * 0x101;
  ViewerHarness h(SectionBook(3)
                      .PokeTable(layout::kSectionCount, 1)
                      .PokeTableWord(layout::SectionTableAt(2), kFillerWord)
                      .PokeTableWord(layout::SectionTableAt(3), kFillerWord)
                      .Build());
  // End goes to the third name, since the list follows the name count and not the section count of
  // 1. Enter then reads that name's table entry.
  StartOnMenu(h, {kEnd, {kEnter}});
  EXPECT_EQ(h.v.state.TopLine, 0x4949);
  // Rows 2 to 24 are 23 empty rows, joined by 22 line breaks.
  EXPECT_EQ(support::ScreenText(h.mem(), 2, 24), std::string(22, '\n'));
  // The status line gives the book's real 30 lines and stops at 100% although the top line is far
  // beyond them.
  EXPECT_EQ(support::RowText(h.mem(), 25, 4, 13), "   30 100%");
}

}  // namespace
