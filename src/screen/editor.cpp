#include "screen/editor.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "screen/console.h"
#include "screen/keys.h"
#include "screen/windows.h"
#include "screen/writer.h"

namespace screen {
namespace {

namespace keys = platform::keys;
using platform::Key;

std::string Blanks(int count) {
  return std::string(static_cast<std::size_t>(std::max(count, 0)), ' ');
}

// One editing run of EditLine.
struct Edit {
  int x0 = 1;  // the field's first column, where the cursor really went
  int y = 1;   // the row
  int width = 0;
  int most = 0;    // the most characters the text holds: width, or more when the field scrolls
  int offset = 0;  // characters of the text left of the field (a field that scrolls)
  std::string start;
  std::string text;
  int p = 1;  // cursor place in the text, 1-based
};

int Length(const Edit& e) {
  return static_cast<int>(e.text.size());
}

bool Scrolls(const Edit& e) {
  return e.width > 0 && e.most > e.width;
}

// The cursor on place p, as the field shows it.
void PlaceCursor(Screen& s, const Edit& e) {
  CursorTo(s, e.x0 + e.p - 1 - e.offset, e.y);
}

// A field that scrolls shows as much of the text as it can with place p in
// it; true when it scrolled.
bool BringIntoView(Edit& e) {
  if (!Scrolls(e)) return false;
  const int before = e.offset;
  e.offset = std::min(e.offset, std::max(0, Length(e) + 1 - e.width));
  e.offset = std::clamp(e.offset, e.p - e.width, e.p - 1);
  return e.offset != before;
}

// What the field shows from its first column: in a field that scrolls the
// part of the text in view, over all its cells; in any other the whole text
// followed by `blanks` blanks.
std::string FieldCells(const Edit& e, int blanks) {
  if (!Scrolls(e)) return e.text + Blanks(blanks);
  const std::string part =
      e.text.substr(static_cast<std::size_t>(e.offset), static_cast<std::size_t>(e.width));
  return part + Blanks(e.width - static_cast<int>(part.size()));
}

// Shows the text after a change (followed by `blanks` blanks in a field that
// does not scroll), then puts the cursor on place p.
void ShowText(Screen& s, Edit& e, int blanks) {
  BringIntoView(e);
  WriteStringAt(s, e.x0, e.y, FieldCells(e, blanks));
  PlaceCursor(s, e);
}

// Puts the cursor on place p after a move, scrolling the field when p has
// left it.
void FollowCursor(Screen& s, Edit& e) {
  if (BringIntoView(e)) {
    ShowText(s, e, 0);
  } else {
    PlaceCursor(s, e);
  }
}

// Removes the character at p (if any) and shows the text again, one blank
// after it; the cursor stays on place p.
void DeleteAtP(Screen& s, Edit& e) {
  if (e.p <= Length(e)) e.text.erase(static_cast<std::size_t>(e.p - 1), 1);
  ShowText(s, e, 1);
}

// c at place p, inserted or over the character there; p moves on, except at
// the last place the text has.
void TypeChar(Screen& s, Edit& e, uint8_t c) {
  if (s.InsertMode) {
    if (Length(e) >= e.most) return;
  } else if (e.p <= Length(e)) {
    e.text.erase(static_cast<std::size_t>(e.p - 1), 1);
  }
  e.text.insert(static_cast<std::size_t>(e.p - 1), 1, static_cast<char>(c));
  if (e.p < e.most) ++e.p;
  ShowText(s, e, 0);
}

void PlainEditKey(Screen& s, Edit& e, Key key) {
  if (key == keys::kBackspace) {
    if (e.p > 1) {
      --e.p;
      DeleteAtP(s, e);
    }
  } else if (key == keys::kEsc) {
    // The starting value again, from the field's start; the cursor after it.
    e.text = e.start;
    e.offset = 0;
    WriteStringAt(s, e.x0, e.y, FieldCells(e, e.width - Length(e)));
  }
}

void ExtendedEditKey(Screen& s, Edit& e, Key key) {
  switch (key.code) {
    case keys::kDel.code:
      DeleteAtP(s, e);
      return;
    case keys::kIns.code:
      s.InsertMode = !s.InsertMode;
      return;
    case keys::kLeft.code:
      if (e.p != 1) --e.p;
      break;
    case keys::kRight.code:
      if (e.p < e.most && e.p < Length(e) + 1) ++e.p;
      break;
    case keys::kHome.code:
      e.p = 1;
      break;
    case keys::kEnd.code:
      e.p = Length(e) < e.most ? Length(e) + 1 : Length(e);
      break;
    default:
      return;
  }
  FollowCursor(s, e);
}

bool EndsEditing(Key key) {
  return key == keys::kUp || key == keys::kDown || key == keys::kEnter || key == keys::kEsc;
}

// The next key for the field. A change of the terminal's size meanwhile
// goes to rule.after_resize, and the field is shown again on the row it
// gives; nothing once the run is over or after_resize gave no row.
std::optional<Key> FieldKey(Screen& s, Edit& e, const FieldRule& rule) {
  if (!rule.after_resize) return GetKey(s);
  for (;;) {
    const std::optional<Key> read = GetKeyOrResize(s);
    if (read || s.quit) return read;
    const int row = rule.after_resize();
    if (row == 0 || s.quit) return std::nullopt;
    e.y = row;
    ShowText(s, e, 0);
    SetEditCursor(s);
  }
}

}  // namespace

void WriteStringAt(Screen& s, int column, int row, std::string_view text) {
  CursorTo(s, column, row);
  ConsoleWrite(s, text);
}

void SetEditCursor(Screen& s) {
  if (s.EditorMono) {
    SetCursorShape(s, 12, 13);
  } else {
    SetCursorShape(s, 6, 7);
  }
}

std::string EditLine(Screen& s, int column, int row, int width, std::string_view value,
                     Key& exit_key, const FieldRule& rule) {
  Edit e;
  e.y = row;
  e.width = width;
  e.most = std::max(width, static_cast<int>(rule.most));
  e.start = std::string(value);
  e.text = e.start;
  bool first = true;
  CursorTo(s, column, row);
  e.x0 = CursorColumn(s);
  e.p = Length(e) + 1;
  ShowText(s, e, 0);
  SetEditCursor(s);
  for (;;) {
    const std::optional<Key> read = FieldKey(s, e, rule);
    if (!read || s.quit) {
      exit_key = keys::kNoKey;
      return e.text;
    }
    const Key key = *read;
    const bool typeable =
        !key.extended &&
        (InTypeableChars(key.code) || (rule.chars == FieldChars::kBookText && key.code >= 0x80));
    if (first && typeable) {
      e.text.clear();
      e.p = 1;
      e.offset = 0;
      ShowText(s, e, e.width);
    }
    first = false;
    if (typeable) {
      if (e.p <= e.most) TypeChar(s, e, key.code);
    } else if (key.extended) {
      ExtendedEditKey(s, e, key);
    } else {
      PlainEditKey(s, e, key);
    }
    if (EndsEditing(key)) {
      exit_key = key;
      return e.text;
    }
  }
}

namespace {

// prompt at (column, row) in `colour` with a white foreground, then the
// empty field of width cells in the field's colour, which the console keeps.
void ShowPromptAndField(Screen& s, int column, int row, int width, std::string_view prompt,
                        uint8_t colour) {
  CursorTo(s, column, row);
  SetConsoleColour(s, colour);
  SetConsoleForeground(s, 15);
  ConsoleWrite(s, prompt);
  SetConsoleColour(s, s.EditorMono ? 0x70 : 0x1F);
  ConsoleWrite(s, Blanks(width));
}

}  // namespace

void PromptEdit(Screen& s, int column, int row, int width, std::string_view prompt,
                std::string& value, Key& exit_key, const FieldRule& rule) {
  const uint8_t saved = ConsoleColour(s);
  ShowPromptAndField(s, column, row, width, prompt, saved);
  FieldRule field = rule;
  if (rule.after_resize) {
    field.after_resize = [&]() {
      const int now = rule.after_resize();
      if (now != 0) {
        row = now;
        ShowPromptAndField(s, column, row, width, prompt, saved);
      }
      return now;
    };
  }
  value = EditLine(s, column + static_cast<int>(prompt.size()), row, width, value, exit_key, field);
  SetConsoleColour(s, saved);
  // A field that scrolls shows the start of a text longer than it.
  const bool scrolls = static_cast<int>(rule.most) > width;
  const std::string shown = scrolls ? value.substr(0, static_cast<std::size_t>(width)) : value;
  WriteStringAt(s, column, row,
                std::string(prompt) + shown + Blanks(width - static_cast<int>(shown.size())));
}

void InitKeyInput(Screen& s) {
  s.EditorMono = !IsColourScreen(s);
}

}  // namespace screen
