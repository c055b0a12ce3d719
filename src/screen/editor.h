// The one-line editor of the bottom-row prompts: a field on the console
// where the reader types, moves and deletes, and the prompt before it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/key_codes.h"
#include "screen/screen.h"

namespace screen {

// Moves the console cursor to (column, row) and writes text there.
void WriteStringAt(Screen& s, int column, int row, std::string_view text);
// The editor's underline cursor, visible: lines 12-13 (EditorMono) or 6-7.
void SetEditCursor(Screen& s);

// What a field takes as typed characters: the typeable characters
// (InTypeableChars), or those and every code from 128 up (the accented
// letters, box drawing and shades a book holds, typed as the terminal's
// characters), for text to be looked for in the book.
enum class FieldChars { kTypeable, kBookText };

// What a field takes, and how it follows the terminal.
struct FieldRule {
  FieldChars chars = FieldChars::kTypeable;
  // The most characters the text holds; 0 (or no more than the field's
  // width): as many as the field has cells. A field that holds more scrolls
  // sideways, so that the cursor always stands in it. Characters typed into
  // a full text are ignored.
  size_t most = 0;
  // Called when the terminal changes its size while the field waits for a
  // key: may draw the screen again for the new size, and gives the row the
  // field stands on now (the field is shown there again), or 0 to end the
  // editing as the end of the run does (exit key kNoKey). Without it, a
  // change of size only sets resize_pending.
  std::function<int()> after_resize{};
};

// Edits value in a field of width cells at (column, row) on the console, in
// the console colour. Returns the text and stores the key that ended the
// editing in exit_key: Enter, Esc (the value comes back unchanged), Up or
// Down; kNoKey when the run ended meanwhile (quit).
std::string EditLine(Screen& s, int column, int row, int width, std::string_view value,
                     platform::Key& exit_key, const FieldRule& rule = {});
// Shows prompt at (column, row) with the foreground set to white, an empty
// field of width cells after it (black on light grey with EditorMono, else
// white on blue), runs EditLine there and leaves the result in value, shown
// after the prompt in the console colour found at the start. After a change
// of size (rule.after_resize) the prompt and the field are drawn again on
// the row given.
void PromptEdit(Screen& s, int column, int row, int width, std::string_view prompt,
                std::string& value, platform::Key& exit_key, const FieldRule& rule = {});

// Sets EditorMono: true when the screen is not a colour screen. Run once at
// start, after InitScreenWriter and InitWindows.
void InitKeyInput(Screen& s);

}  // namespace screen
