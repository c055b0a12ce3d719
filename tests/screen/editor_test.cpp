// The line editor and its prompt framing, driven by scripted keys.
#include "screen/editor.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

#include "platform/headless/headless.h"
#include "screen/console.h"
#include "screen/keys.h"
#include "screen/windows.h"
#include "screen/writer.h"
#include "screen_fixture.h"
#include "support/screen_text.h"

namespace screen_test {
namespace {

using support::RowAttrs;
using support::RowText;

// Pushes a key script: "{Name}" is a named key, any other byte a plain key.
void PushScript(platform::HeadlessTerminal& term, std::string_view script) {
  // std::less<> lets find() below look up a string_view slice of the script directly, without
  // building a std::string for each name.
  static const std::map<std::string, platform::Key, std::less<>> kNamed = {
      {"Enter", {false, 13}},
      {"Esc", {false, 27}},
      {"BS", {false, 8}},
      {"Up", {true, platform::keys::kUp.code}},
      {"Down", {true, platform::keys::kDown.code}},
      {"Left", {true, platform::keys::kLeft.code}},
      {"Right", {true, platform::keys::kRight.code}},
      {"Home", {true, platform::keys::kHome.code}},
      {"End", {true, platform::keys::kEnd.code}},
      {"Ins", {true, platform::keys::kIns.code}},
      {"Del", {true, platform::keys::kDel.code}},
      {"F1", {true, platform::keys::kF1.code}},
  };
  // For "{Up}" at i = 0, close is 3 and substr(1, 2) gives "Up"; i then moves to the brace and ++i
  // steps past it. A '{' always opens a name, so a script cannot type that character, while a '}'
  // outside a name goes through as a plain key.
  for (std::size_t i = 0; i < script.size(); ++i) {
    if (script[i] != '{') {
      // The cast matters where char is signed: '\x82' must arrive as code 130, not as a negative
      // number.
      term.PushChar(static_cast<uint8_t>(script[i]));
      continue;
    }
    const std::size_t close = script.find('}', i);
    const auto named = kNamed.find(script.substr(i + 1, close - i - 1));
    // A misspelt name stops the script here. ASSERT_NE returns from PushScript only, so the
    // calling test still runs on with the keys pushed so far.
    ASSERT_NE(named, kNamed.end()) << script.substr(i);
    term.PushKey(named->second);
    i = close;
  }
}

// The field stands away from column 1, so text written to the left of its first cell can be
// noticed as well as text past its end.
constexpr int kFieldColumn = 10;
constexpr int kFieldRow = 5;

// Each case edits a value and compares the text, the exit key, the cells and the cursor. The
// cursor starts just past the value, and the first key decides its fate: a character that can be
// typed replaces it, while a key such as End or Left keeps it. So "X" on "abc" gives "X", but
// "{End}X" gives "abcX".
TEST(EditLineTest, KeyRules) {
  struct Case {
    const char* name;
    std::string value;
    // The number of cells, and here also the most that typing can fill, since these cases pass no
    // options. An offered value may still be longer: "abcdefgh" in 5 cells is written out in full,
    // up to column 17.
    int width;
    // Insert mode is on when a case starts, so a leading {Ins} switches to overwriting. With "abc"
    // in 10 cells, {Left}{Left} goes from column 13 to 11, and X then goes in after the a, giving
    // "aXbc" with the cursor on 12.
    std::string keys;
    std::string result;
    uint8_t exit_key;
    // Tells the arrows from letters of the same code: Up is 72 and extended, while 'H' is 72 and
    // plain. The case that types "HP" depends on this.
    bool extended;
    // Columns 10 to 10 + width of the field row, which starts as dots.
    std::string row;
    // An absolute screen column, 10 being the first cell. After Esc it is 10 + width, just past
    // the field, whatever the length of the text: 20 for "abc" in 10 cells.
    int cursor_column;
  } const cases[] = {
      {"first typed key replaces the value", "abc", 10, "X{Enter}", "X", 13, false, "X         .",
       11},
      {"End first keeps the value and appends", "abc", 10, "{End}X{Enter}", "abcX", 13, false,
       "abcX.......", 14},
      {"Home first, then insert in front", "abc", 10, "{Home}X{Enter}", "Xabc", 13, false,
       "Xabc.......", 11},
      {"insert in the middle", "abc", 10, "{Left}{Left}X{Enter}", "aXbc", 13, false, "aXbc.......",
       12},
      {"a full field ignores further characters", "", 3, "abcd{Enter}", "abc", 13, false, "abc.",
       12},
      {"overwrite at the last cell replaces and stays", "abc", 3, "{Ins}{Left}XY{Enter}", "abY", 13,
       false, "abY.", 12},
      {"overwrite in the middle", "abc", 10, "{Ins}{Home}{Right}XY{Enter}", "aXY", 13, false,
       "aXY........", 13},
      {"Backspace at the end", "abc", 10, "{BS}{Enter}", "ab", 13, false, "ab ........", 12},
      {"Backspace in the middle", "abc", 10, "{Left}{BS}{Enter}", "ac", 13, false, "ac ........",
       11},
      {"Backspace at p = 1 does nothing", "abc", 10, "{Home}{BS}{Enter}", "abc", 13, false,
       "abc........", 10},
      {"Del at the start", "abc", 10, "{Home}{Del}{Enter}", "bc", 13, false, "bc ........", 10},
      {"Del past the end changes no text", "abc", 10, "{Del}{Enter}", "abc", 13, false,
       "abc .......", 13},
      {"Right stops after the text", "ab", 5, "{Home}{Right}{Right}{Right}{Right}X{Enter}", "abX",
       13, false, "abX...", 13},
      {"Right stops at the last cell", "abc", 3, "{Ins}{Home}{Right}{Right}{Right}X{Enter}", "abX",
       13, false, "abX.", 12},
      {"End on a full field stands on the last character", "abc", 3, "{End}X{Enter}", "abc", 13,
       false, "abc.", 12},
      {"Esc gives back the starting value", "abc", 10, "{End}de{Esc}", "abc", 27, false,
       "abc       .", 20},
      {"Esc after the value was replaced", "abc", 5, "xyz{Esc}", "abc", 27, false, "abc  .", 15},
      {"~ and codes from 128 up are not typeable", "ab", 10, "~{End}~}\x80\xE1{Enter}", "ab}", 13,
       false, "ab}........", 13},
      {"other keys are ignored and keep the value", "ab", 10, "{F1}\x01{End}{Enter}", "ab", 13,
       false, "ab.........", 12},
      {"plain H and P do not end the editing", "", 10, "HP{Enter}", "HP", 13, false, "HP        .",
       12},
      {"Up ends like Enter", "abc", 10, "{Up}", "abc", 72, true, "abc........", 13},
      {"Down ends like Enter", "abc", 10, "{End}d{Down}", "abcd", 80, true, "abcd.......", 14},
      {"a long value is still replaced by typing", "abcdefgh", 5, "X{Enter}", "X", 13, false,
       "X    f", 11},
      {"after another first key a long value takes no typing", "abcdefgh", 5, "{Right}Z{Enter}",
       "abcdefgh", 13, false, "abcdef", 18},
      {"insert mode ignores typing into a long value", "abcdefgh", 5, "{Home}Z{Enter}", "abcdefgh",
       13, false, "abcdef", 10},
      {"overwrite mode types into a long value after Home", "abcdefgh", 5, "{Ins}{Home}Z{Enter}",
       "Zbcdefgh", 13, false, "Zbcdef", 11},
  };
  // Each case gets its own terminal and screen, because a case that presses {Ins} would otherwise
  // leave the next one in the other mode.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::HeadlessTerminal term(25, true);
    screen::Screen s(term);
    screen::InitToolkit(s);
    // The dots show which cells the editor touched. Backspace on "abc" leaves "ab ........": one
    // blank over the c and the rest as it was. A typed first key blanks the whole field, as in "X
    // .".
    screen::WriteAt(s, 1, kFieldRow, 0x07, std::string(80, '.'));
    PushScript(term, c.keys);
    platform::Key exit_key;
    const std::string result =
        screen::EditLine(s, kFieldColumn, kFieldRow, c.width, c.value, exit_key);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(exit_key, (platform::Key{c.extended, c.exit_key}));
    // Reads width + 1 cells, so the last character is the cell just after the field. It stays a
    // dot unless an overlong value was written over it, as the f in "X    f".
    EXPECT_EQ(RowText(s.mem, kFieldRow, kFieldColumn, kFieldColumn + c.width), c.row);
    EXPECT_EQ(screen::CursorColumn(s), c.cursor_column);
    EXPECT_EQ(screen::CursorRow(s), kFieldRow);
    // Nothing may be left in the script: a leftover key would mean that the editing ended before
    // the key that should end it.
    EXPECT_EQ(term.Pending(), 0u);
  }
}

// A field that holds more than its cells scrolls sideways: the cursor
// always stands in the field, which shows the text around it; the text
// stops at the most it holds.
TEST(EditLineTest, AFieldThatHoldsMoreThanItsCellsScrolls) {
  // All cases use 5 cells and a limit of 12 characters. After "abcdefgh" the cursor needs a cell
  // of its own behind the h, so the field shows "efgh " with the cursor on column 14. Six times
  // Left walks it to column 10 and then scrolls two places, to the c; an X typed there gives
  // "Xcdef" with the cursor on 11.
  struct Case {
    const char* name;
    std::string value;
    std::string keys;
    // Holds the full text, not the part in view. Of 14 typed letters the first 12 are kept, and
    // the cursor then rests on the twelfth instead of moving past it.
    std::string result;
    // Deleting pulls the view to the left as well: with "abcdefgh" cut to "abcdef" the field shows
    // "cdef " rather than "ef" and three blanks.
    std::string row;  // columns 10 to 15: the 5 cells of the field, then a dot
    int cursor_column;
  } const cases[] = {
      {"typing on past the last cell", "", "abcdefgh{Enter}", "abcdefgh", "efgh .", 14},
      {"an offered value shows its end", "abcdefgh", "{Enter}", "abcdefgh", "efgh .", 14},
      {"Home shows the start", "abcdefgh", "{Home}{Enter}", "abcdefgh", "abcde.", 10},
      {"Left past the first cell, then insert", "",
       "abcdefgh{Left}{Left}{Left}{Left}{Left}{Left}X{Enter}", "abXcdefgh", "Xcdef.", 11},
      {"End after Home", "abcdefgh", "{Home}{End}Z{Enter}", "abcdefghZ", "fghZ .", 14},
      {"the text stops at the most it holds", "", "abcdefghijklmn{Enter}", "abcdefghijkl", "hijkl.",
       14},
      {"overwrite at the last place stays there", "abcdefghijkl", "{Ins}{End}XY{Enter}",
       "abcdefghijkY", "ijkY .", 13},
      {"Backspace at the end brings the text back into view", "", "abcdefgh{BS}{BS}{Enter}",
       "abcdef", "cdef .", 14},
      {"Del in a scrolled field", "abcdefgh", "{Left}{Left}{Del}{Enter}", "abcdefh", "defh .", 13},
      {"Esc shows the start of the offered value", "abcdefgh", "{End}xy{Esc}", "abcdefgh", "abcde.",
       15},
      {"a first typed key replaces the value", "abcdefgh", "X{Enter}", "X", "X    .", 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::HeadlessTerminal term(25, true);
    screen::Screen s(term);
    screen::InitToolkit(s);
    const bool insert = s.InsertMode;
    screen::WriteAt(s, 1, kFieldRow, 0x07, std::string(80, '.'));
    PushScript(term, c.keys);
    platform::Key exit_key;
    const std::string result =
        screen::EditLine(s, kFieldColumn, kFieldRow, 5, c.value, exit_key, {.most = 12});
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(RowText(s.mem, kFieldRow, kFieldColumn, kFieldColumn + 5), c.row);
    // Columns 1 to 9 and 16 to 80 must keep their dots: scrolled text is cut to the field on both
    // sides, not written out as a long value is in a field without the option.
    EXPECT_EQ(RowText(s.mem, kFieldRow, 1, kFieldColumn - 1), std::string(9, '.'));
    EXPECT_EQ(RowText(s.mem, kFieldRow, kFieldColumn + 6, 80), std::string(65, '.'));
    EXPECT_EQ(screen::CursorColumn(s), c.cursor_column);
    EXPECT_EQ(term.Pending(), 0u);
    s.InsertMode = insert;
  }
}

// The field follows a change of the terminal's size: after_resize gives the
// row it stands on now, where the text is shown again and editing goes on;
// 0 ends the editing as a quit does.
TEST(EditLineTest, AfterAResizeTheFieldGoesOnOnTheRowGiven) {
  // Row 7 moves the field down and lets the editing finish; row 0 ends it at the resize.
  for (const int row : {7, 0}) {
    SCOPED_TRACE(row);
    platform::HeadlessTerminal term(25, true);
    screen::Screen s(term);
    screen::InitToolkit(s);
    PushScript(term, "abcdefg");
    // The resize lies between the g and the h, so what comes back tells whether the keys after it
    // were still read.
    term.PushResize(30);
    PushScript(term, "h{Enter}");
    int calls = 0;
    platform::Key exit_key;
    const std::string result = screen::EditLine(s, kFieldColumn, kFieldRow, 5, "", exit_key,
                                                {.most = 12, .after_resize = [&] {
                                                   // Counts the calls: one resize must ask for the row
                                                   // once, not once for each later key.
                                                   ++calls;
                                                   return row;
                                                 }});
    EXPECT_EQ(calls, 1);
    if (row == 0) {
      // The text typed before the resize is returned, and kNoKey says that no key ended the
      // editing. The h and Enter stay in the script, hence two pending.
      EXPECT_EQ(result, "abcdefg");
      EXPECT_EQ(exit_key, platform::keys::kNoKey);
      EXPECT_EQ(term.Pending(), 2u);
      continue;
    }
    EXPECT_EQ(result, "abcdefgh");
    EXPECT_EQ(exit_key, platform::keys::kEnter);
    // The text was 7 characters long when the field moved, and the h makes it 8. The view of 5
    // cells therefore starts at the e, with the cursor behind the h on column 14.
    EXPECT_EQ(RowText(s.mem, row, kFieldColumn, kFieldColumn + 4), "efgh ");
    EXPECT_EQ(screen::CursorRow(s), row);
    EXPECT_EQ(screen::CursorColumn(s), 14);
    EXPECT_TRUE(s.mem.CursorVisible());
  }
}

// A field for text of the book takes the codes from 128 up too, as the
// typeable characters are taken; nothing else changes.
TEST(EditLineTest, BookTextFieldsTakeTheCodesFrom128Up) {
  // One script runs against both kinds of field. A refused character does not count as a first
  // typed key: "\x82" on "abc" gives "\x82" in a field for book text, but leaves "abc" whole in
  // the other.
  struct Case {
    const char* name;
    std::string value;
    std::string keys;
    std::string book_text;  // the result in a field for text of the book
    std::string typeable;   // in any other field
  } const cases[] = {
      {"accented letters, box drawing, shades, no-break space", "caf",
       "{End}\x82\xB3\xB1\xFF{Enter}", "caf\x82\xB3\xB1\xFF", "caf"},
      {"a code from 128 up as the first key replaces the value", "abc", "\x82{Enter}", "\x82",
       "abc"},
      {"~, DEL and control codes are still not typeable", "ab", "{End}~\x7F\x01}{Enter}", "ab}",
       "ab}"},
  };
  for (const Case& c : cases) {
    for (const screen::FieldChars chars :
         {screen::FieldChars::kBookText, screen::FieldChars::kTypeable}) {
      const bool book = chars == screen::FieldChars::kBookText;
      // The name and the kind together identify a failure, since each case runs twice.
      SCOPED_TRACE(std::string(c.name) + (book ? ", book text" : ", typeable"));
      platform::HeadlessTerminal term(25, true);
      screen::Screen s(term);
      screen::InitToolkit(s);
      PushScript(term, c.keys);
      platform::Key exit_key;
      const std::string result =
          screen::EditLine(s, kFieldColumn, kFieldRow, 10, c.value, exit_key, {.chars = chars});
      EXPECT_EQ(result, book ? c.book_text : c.typeable);
      // Compares the cells the result fills, such as the first 7 of 10 for "caf" and four codes,
      // to check that the codes from 128 up reach the screen unchanged.
      EXPECT_EQ(RowText(s.mem, kFieldRow, kFieldColumn, kFieldColumn + 9).substr(0, result.size()),
                result);
    }
  }
}

using EditorTest = ScreenTest;

TEST_F(EditorTest, WritesInTheConsoleColourWithTheEditCursor) {
  screen::SetConsoleColour(s, 0x1F);
  // Hidden beforehand, so that the cursor seen during the editing must have been switched on by
  // EditLine.
  screen::CursorOff(s);
  bool looked = false;
  // Runs when the editor wants a key and the script is empty, which is the moment to look at what
  // was presented. It has to push a key, as waiting on an empty script throws.
  term.on_empty = [&looked](platform::HeadlessTerminal& t) {
    if (looked) return;
    looked = true;
    EXPECT_EQ(RowText(t.LastPresented(), kFieldRow, kFieldColumn, kFieldColumn + 2), "ab ");
    // Two cells in the console colour 0x1F and the third still 0x07: the cells behind an offered
    // value are not coloured before something is typed.
    EXPECT_EQ(RowAttrs(t.LastPresented(), kFieldRow, kFieldColumn, kFieldColumn + 2), "1F1F07");
    EXPECT_EQ(t.LastPresented().cursor_column, kFieldColumn + 2);
    EXPECT_EQ(t.LastPresented().cursor_start, 6);
    EXPECT_EQ(t.LastPresented().cursor_end, 7);
    t.PushString("\r");
  };
  platform::Key exit_key;
  EXPECT_EQ(screen::EditLine(s, kFieldColumn, kFieldRow, 8, "ab", exit_key), "ab");
  EXPECT_TRUE(looked);
}

// The mode lives in the Screen, which all four runs share, so their order matters: the first
// switches to overwriting, the second inherits it and turns "abc" into "Xbc", and the third
// switches back and inserts, giving "Xabc".
TEST_F(EditorTest, InsertModeIsKeptFromOneRunToTheNext) {
  platform::Key exit_key;
  PushScript(term, "{Ins}{Enter}");
  screen::EditLine(s, 1, 1, 10, "abc", exit_key);
  EXPECT_FALSE(s.InsertMode);
  PushScript(term, "{Home}X{Enter}");
  EXPECT_EQ(screen::EditLine(s, 1, 1, 10, "abc", exit_key), "Xbc");
  PushScript(term, "{Ins}{Home}X{Enter}");
  EXPECT_EQ(screen::EditLine(s, 1, 1, 10, "abc", exit_key), "Xabc");
  EXPECT_TRUE(s.InsertMode);
}

// A signal that ends the run while the field is edited ends the editing at
// once with the text as it stands, and no key.
TEST_F(EditorTest, AQuitEndsTheEditing) {
  // The quit stands between the e and the f. The two keys behind it must stay in the script, which
  // the count of pending events at the end confirms.
  PushScript(term, "{End}de");
  term.PushQuit(platform::QuitSignal::kInterrupt);
  PushScript(term, "f{Enter}");
  // Starts as Enter, so kNoKey afterwards proves that EditLine wrote it.
  platform::Key exit_key = platform::keys::kEnter;
  EXPECT_EQ(screen::EditLine(s, 1, 1, 10, "abc", exit_key), "abcde");
  EXPECT_EQ(exit_key, platform::keys::kNoKey);
  EXPECT_TRUE(s.quit);
  EXPECT_EQ(term.Pending(), 2u);
}

// Checks the colours twice: in the hook, while the field waits for a key, and after PromptEdit has
// returned. " Find: " takes columns 1 to 7, so the field is 8 to 12 and column 13 is a dot that
// must survive.
TEST(PromptEditTest, PromptAndFieldColours) {
  struct Case {
    bool colour;
    std::string field_attrs;
    uint8_t cursor_start, cursor_end;
  } const cases[] = {
      {true, "1F1F1F1F1F", 6, 7},
      {false, "7070707070", 12, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour ? "colour" : "monochrome");
    platform::HeadlessTerminal term(25, c.colour);
    screen::Screen s(term);
    screen::InitToolkit(s);
    screen::WriteAt(s, 1, 25, 0x07, std::string(80, '.'));
    // 0xC7 has the top bit set and foreground 7. During the editing the prompt shows 0x4F, which
    // is background 4 without that bit and foreground 15, and afterwards all 12 cells are 0xC7.
    screen::SetConsoleColour(s, 0xC7);
    bool looked = false;
    term.on_empty = [&](platform::HeadlessTerminal& t) {
      if (looked) return;
      looked = true;
      const platform::ScreenMemory& shown = t.LastPresented();
      EXPECT_EQ(RowText(shown, 25, 1, 13), " Find: ab   .");
      EXPECT_EQ(RowAttrs(shown, 25, 1, 7), "4F4F4F4F4F4F4F");
      // The field has its own colours, not those of the console: 0x1F on a colour terminal and
      // 0x70 on a monochrome one. Unlike with a bare EditLine, all five cells have them from the
      // start.
      EXPECT_EQ(RowAttrs(shown, 25, 8, 12), c.field_attrs);
      EXPECT_EQ(shown.cursor_column, 10);
      EXPECT_EQ(shown.cursor_start, c.cursor_start);
      EXPECT_EQ(shown.cursor_end, c.cursor_end);
      // The Z is the first typed key and so replaces "ab"; the carriage return then ends the
      // editing.
      t.PushString("Z\r");
    };
    std::string value = "ab";
    platform::Key exit_key;
    screen::PromptEdit(s, 1, 25, 5, " Find: ", value, exit_key);
    EXPECT_TRUE(looked);
    EXPECT_EQ(value, "Z");
    EXPECT_EQ(exit_key, platform::keys::kEnter);
    EXPECT_EQ(RowText(s.mem, 25, 1, 13), " Find: Z    .");
    EXPECT_EQ(RowAttrs(s.mem, 25, 1, 13), "C7C7C7C7C7C7C7C7C7C7C7C707");
    // PromptEdit changes colours while it runs and has to leave the console colour as it found it.
    EXPECT_EQ(screen::ConsoleColour(s), 0xC7);
  }
}

// After a field that scrolls the prompt shows the start of the text, in
// the field's cells only.
TEST_F(EditorTest, PromptEditShowsTheStartOfALongAnswer) {
  screen::WriteAt(s, 1, 25, 0x07, std::string(80, '.'));
  screen::SetConsoleColour(s, 0x1F);
  // End keeps the six offered letters, and five more make 11, which is under the limit of 20 but
  // more than the 5 cells.
  PushScript(term, "{End}ghijk{Enter}");
  std::string value = "abcdef";
  platform::Key exit_key;
  screen::PromptEdit(s, 1, 25, 5, " Name: ", value, exit_key, {.most = 20});
  EXPECT_EQ(value, "abcdefghijk");
  EXPECT_EQ(RowText(s.mem, 25, 1, 13), " Name: abcde.");
}

// The value is both input and output. The x replaces the offered name on the screen, so after Esc
// the prompt has to write "file.txt" again as well as leave the string unchanged.
TEST_F(EditorTest, PromptEditLeftWithEscShowsTheOfferedValue) {
  screen::SetConsoleColour(s, 0x1F);
  PushScript(term, "xyz{Esc}");
  std::string value = "file.txt";
  platform::Key exit_key;
  screen::PromptEdit(s, 1, 25, 37, " Filename to send to: ", value, exit_key);
  EXPECT_EQ(value, "file.txt");
  EXPECT_EQ(exit_key, platform::keys::kEsc);
  EXPECT_EQ(support::RowTextTrimmed(s.mem, 25), " Filename to send to: file.txt");
}

}  // namespace
}  // namespace screen_test
