#include "screen/editor.h"

#include <algorithm>
#include <cstddef>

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
  int x = 1;   // the column asked for
  int y = 1;   // the row
  int x0 = 1;  // the field's first column, where the cursor really went
  int width = 0;
  std::string start;
  std::string text;
  int p = 1;  // cursor place in the text, 1-based
};

int Length(const Edit& e) {
  return static_cast<int>(e.text.size());
}

void CursorBy(Screen& s, int columns) {
  CursorTo(s, CursorColumn(s) + columns, CursorRow(s));
}

// Removes the character at p (if any) and shows the text again, one blank
// after it; the cursor stays where it was.
void DeleteAtP(Screen& s, Edit& e) {
  const int cx = CursorColumn(s);
  if (e.p <= Length(e)) e.text.erase(static_cast<std::size_t>(e.p - 1), 1);
  WriteStringAt(s, e.x, e.y, e.text + " ");
  CursorTo(s, cx, e.y);
}

void TypeChar(Screen& s, Edit& e, uint8_t c) {
  if (s.InsertMode) {
    if (Length(e) >= e.width) return;
    const int cx = CursorColumn(s);
    e.text.insert(static_cast<std::size_t>(e.p - 1), 1, static_cast<char>(c));
    WriteStringAt(s, e.x0, e.y, e.text);
    if (e.p == e.width) {
      CursorTo(s, cx, e.y);
    } else {
      ++e.p;
      CursorTo(s, cx + 1, e.y);
    }
    return;
  }
  if (e.p <= Length(e)) e.text.erase(static_cast<std::size_t>(e.p - 1), 1);
  e.text.insert(static_cast<std::size_t>(e.p - 1), 1, static_cast<char>(c));
  ConsoleWrite(s, std::string(1, static_cast<char>(c)));
  if (e.p == e.width) {
    CursorBy(s, -1);
  } else {
    ++e.p;
  }
}

void PlainEditKey(Screen& s, Edit& e, Key key) {
  if (key == keys::kBackspace) {
    if (e.p > 1) {
      --e.p;
      DeleteAtP(s, e);
      CursorBy(s, -1);
    }
  } else if (key == keys::kEsc) {
    e.text = e.start;
    WriteStringAt(s, e.x, e.y, e.text + Blanks(e.width - Length(e)));
  }
}

void ExtendedEditKey(Screen& s, Edit& e, Key key) {
  switch (key.code) {
    case keys::kDel.code:
      DeleteAtP(s, e);
      break;
    case keys::kIns.code:
      s.InsertMode = !s.InsertMode;
      break;
    case keys::kLeft.code:
      if (e.p != 1) {
        CursorBy(s, -1);
        --e.p;
      }
      break;
    case keys::kRight.code:
      if (e.p < e.width && e.p < Length(e) + 1) {
        CursorBy(s, 1);
        ++e.p;
      }
      break;
    case keys::kHome.code:
      CursorTo(s, e.x0, e.y);
      e.p = 1;
      break;
    case keys::kEnd.code:
      if (Length(e) < e.width) {
        CursorTo(s, e.x0 + Length(e), e.y);
        e.p = Length(e) + 1;
      } else {
        CursorTo(s, e.x0 + Length(e) - 1, e.y);
        e.p = Length(e);
      }
      break;
    default:
      break;
  }
}

bool EndsEditing(Key key) {
  return key == keys::kUp || key == keys::kDown || key == keys::kEnter || key == keys::kEsc;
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
                     Key& exit_key, FieldChars chars) {
  Edit e;
  e.x = column;
  e.y = row;
  e.width = width;
  e.start = std::string(value);
  e.text = e.start;
  bool first = true;
  CursorTo(s, column, row);
  e.x0 = CursorColumn(s);
  ConsoleWrite(s, e.text);
  SetEditCursor(s);
  e.p = Length(e) + 1;
  for (;;) {
    const Key key = GetKey(s);
    if (s.quit) {
      exit_key = keys::kNoKey;
      return e.text;
    }
    const bool typeable = !key.extended && (InTypeableChars(key.code) ||
                                            (chars == FieldChars::kBookText && key.code >= 0x80));
    if (first && typeable) {
      e.text.clear();
      e.p = 1;
      WriteStringAt(s, e.x0, e.y, Blanks(e.width));
      CursorTo(s, e.x0, e.y);
    }
    first = false;
    if (typeable) {
      if (e.p <= e.width) TypeChar(s, e, key.code);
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

void PromptEdit(Screen& s, int column, int row, int width, std::string_view prompt,
                std::string& value, Key& exit_key, FieldChars chars) {
  CursorTo(s, column, row);
  const uint8_t saved = ConsoleColour(s);
  SetConsoleForeground(s, 15);
  ConsoleWrite(s, prompt);
  SetConsoleColour(s, s.EditorMono ? 0x70 : 0x1F);
  ConsoleWrite(s, Blanks(width));
  value = EditLine(s, column + static_cast<int>(prompt.size()), row, width, value, exit_key, chars);
  SetConsoleColour(s, saved);
  WriteStringAt(s, column, row,
                std::string(prompt) + value + Blanks(width - static_cast<int>(value.size())));
}

void InitKeyInput(Screen& s) {
  s.EditorMono = !IsColourScreen(s);
}

}  // namespace screen
