#include "screen/keys.h"

#include <algorithm>
#include <cstddef>

#include "screen/console.h"
#include "screen/windows.h"
#include "screen/writer.h"

namespace screen {
namespace {

constexpr int kWaitForEver = -1;
constexpr int kJustLook = 0;

uint8_t TakeKey(Screen& s, platform::Key key) {
  s.ExtendedKey = key.extended;
  return key.code;
}

// Presents, then reads the terminal until a key comes (kWaitForEver) or
// nothing is waiting (kJustLook). A change of size sets resize_pending and,
// when stop_on_resize, ends the read without a key.
std::optional<uint8_t> ReadKey(Screen& s, int timeout_ms, bool stop_on_resize) {
  Present(s);
  for (;;) {
    std::optional<platform::KeyEvent> event = s.term.ReadKey(timeout_ms);
    if (!event) {
      if (timeout_ms == kWaitForEver) continue;
      return std::nullopt;
    }
    if (event->kind == platform::KeyEvent::Kind::kKey) return TakeKey(s, event->key);
    s.resize_pending = true;
    if (stop_on_resize) return std::nullopt;
  }
}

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

void PlainEditKey(Screen& s, Edit& e, uint8_t c) {
  if (c == kKeyBackspace) {
    if (e.p > 1) {
      --e.p;
      DeleteAtP(s, e);
      CursorBy(s, -1);
    }
  } else if (c == kKeyEsc) {
    e.text = e.start;
    WriteStringAt(s, e.x, e.y, e.text + Blanks(e.width - Length(e)));
  }
}

void ExtendedEditKey(Screen& s, Edit& e, uint8_t c) {
  switch (c) {
    case kScanDel:
      DeleteAtP(s, e);
      break;
    case kScanIns:
      s.InsertMode = !s.InsertMode;
      break;
    case kScanLeft:
      if (e.p != 1) {
        CursorBy(s, -1);
        --e.p;
      }
      break;
    case kScanRight:
      if (e.p < e.width && e.p < Length(e) + 1) {
        CursorBy(s, 1);
        ++e.p;
      }
      break;
    case kScanHome:
      CursorTo(s, e.x0, e.y);
      e.p = 1;
      break;
    case kScanEnd:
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

bool EndsEditing(uint8_t c, bool extended) {
  if (extended) return c == kScanUp || c == kScanDown;
  return c == kKeyEnter || c == kKeyEsc;
}

}  // namespace

void Present(Screen& s) {
  s.term.Present(s.mem);
}

void Beep(Screen& s) {
  s.term.Beep();
}

uint8_t GetKey(Screen& s) {
  return *ReadKey(s, kWaitForEver, false);
}

std::optional<uint8_t> GetKeyUnlessResized(Screen& s) {
  if (s.resize_pending) return std::nullopt;
  return ReadKey(s, kWaitForEver, true);
}

std::optional<uint8_t> PollKey(Screen& s) {
  return ReadKey(s, kJustLook, false);
}

std::string UpperString(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(UpperChar(static_cast<uint8_t>(c)));
  return upper;
}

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
                     uint8_t& exit_key) {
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
    const uint8_t c = GetKey(s);
    const bool extended = s.ExtendedKey;
    const bool typeable = !extended && InTypeableChars(c);
    if (first && typeable) {
      e.text.clear();
      e.p = 1;
      WriteStringAt(s, e.x0, e.y, Blanks(e.width));
      CursorTo(s, e.x0, e.y);
    }
    first = false;
    if (typeable) {
      if (e.p <= e.width) TypeChar(s, e, c);
    } else if (extended) {
      ExtendedEditKey(s, e, c);
    } else {
      PlainEditKey(s, e, c);
    }
    if (EndsEditing(c, extended)) {
      exit_key = c;
      return e.text;
    }
  }
}

void PromptEdit(Screen& s, int column, int row, int width, std::string_view prompt,
                std::string& value, uint8_t& exit_key) {
  CursorTo(s, column, row);
  const uint8_t saved = ConsoleColour(s);
  SetConsoleForeground(s, 15);
  ConsoleWrite(s, prompt);
  SetConsoleColour(s, s.EditorMono ? 0x70 : 0x1F);
  ConsoleWrite(s, Blanks(width));
  value = EditLine(s, column + static_cast<int>(prompt.size()), row, width, value, exit_key);
  SetConsoleColour(s, saved);
  WriteStringAt(s, column, row,
                std::string(prompt) + value + Blanks(width - static_cast<int>(value.size())));
}

void InitKeyInput(Screen& s) {
  s.EditorMono = !IsColourScreen(s);
}

}  // namespace screen
