// Key input and the one-line editor. Every key comes through GetKey, which
// brings the terminal up to date with the grid and then waits for a key: a
// character, or the scan code of an extended key with ExtendedKey set.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "screen/screen.h"

namespace screen {

// Plain keys.
inline constexpr uint8_t kKeyBackspace = 8;
inline constexpr uint8_t kKeyTab = 9;
inline constexpr uint8_t kKeyEnter = 13;
inline constexpr uint8_t kKeyEsc = 27;
// Scan codes of extended keys.
inline constexpr uint8_t kScanShiftTab = 0x0F;
inline constexpr uint8_t kScanF1 = 0x3B;
inline constexpr uint8_t kScanF10 = 0x44;
inline constexpr uint8_t kScanHome = 0x47;
inline constexpr uint8_t kScanUp = 0x48;
inline constexpr uint8_t kScanPgUp = 0x49;
inline constexpr uint8_t kScanLeft = 0x4B;
inline constexpr uint8_t kScanRight = 0x4D;
inline constexpr uint8_t kScanEnd = 0x4F;
inline constexpr uint8_t kScanDown = 0x50;
inline constexpr uint8_t kScanPgDn = 0x51;
inline constexpr uint8_t kScanIns = 0x52;
inline constexpr uint8_t kScanDel = 0x53;
inline constexpr uint8_t kScanCtrlLeft = 0x73;
inline constexpr uint8_t kScanCtrlRight = 0x74;
inline constexpr uint8_t kScanCtrlPgDn = 0x76;
inline constexpr uint8_t kScanCtrlPgUp = 0x84;

// TypeableChars: codes 32 (blank) to 125 ("}").
constexpr bool InTypeableChars(uint8_t c) {
  return c >= 32 && c <= 125;
}

// Brings the terminal up to date with the grid and the cursor.
void Present(Screen& s);
void Beep(Screen& s);

// Presents, then waits for a key and returns it, setting ExtendedKey. A
// change of the terminal's size sets resize_pending and the wait goes on.
uint8_t GetKey(Screen& s);
// As GetKey, but nullopt at once while resize_pending is set, or as soon as
// the terminal changes its size during the wait (resize_pending is then set).
std::optional<uint8_t> GetKeyUnlessResized(Screen& s);
// Presents, then looks for a key without waiting: a waiting key is read and
// returned (ExtendedKey set), else nullopt.
std::optional<uint8_t> PollKey(Screen& s);

// a to z become A to Z; no other byte changes. Keys are compared after
// UpperChar, on the scan codes of extended keys as on characters.
constexpr uint8_t UpperChar(uint8_t c) {
  return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c;
}
std::string UpperString(std::string_view text);
// Moves the console cursor to (column, row) and writes text there.
void WriteStringAt(Screen& s, int column, int row, std::string_view text);
// The editor's underline cursor, visible: lines 12-13 (EditorMono) or 6-7.
void SetEditCursor(Screen& s);

// Edits value in a field of width cells at (column, row) on the console, in
// the console colour. Returns the text and stores the key that ended the
// editing in exit_key: 13 Enter, 27 Esc (the value comes back unchanged),
// 72 Up or 80 Down (ExtendedKey set).
std::string EditLine(Screen& s, int column, int row, int width, std::string_view value,
                     uint8_t& exit_key);
// Shows prompt at (column, row) with the foreground set to white, an empty
// field of width cells after it (black on light grey with EditorMono, else
// white on blue), runs EditLine there and leaves the result in value, shown
// after the prompt in the console colour found at the start.
void PromptEdit(Screen& s, int column, int row, int width, std::string_view prompt,
                std::string& value, uint8_t& exit_key);

// Sets EditorMono: true when the screen is not a colour screen. Run once at
// start, after InitScreenWriter and InitWindows.
void InitKeyInput(Screen& s);

}  // namespace screen
