// Key input. Every key comes through GetKey, which brings the terminal up to
// date with the grid and then waits for a key (platform/key_codes.h names
// them). A quit event of the terminal (Ctrl+C, SIGTERM, SIGHUP) ends the run:
// it sets quit, and from then on every read returns kNoKey at once, so that
// every loop above returns to main.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/key_codes.h"
#include "screen/screen.h"

namespace screen {

using platform::Key;

// TypeableChars: codes 32 (blank) to 125 ("}").
constexpr bool InTypeableChars(uint8_t c) {
  return c >= 32 && c <= 125;
}

// Brings the terminal up to date with the grid and the cursor.
void Present(Screen& s);
// The same, for the screen the terminal is handed over with (the run ends or
// another program gets the terminal next); see Terminal::PresentBeforeHandOver.
void PresentBeforeHandOver(Screen& s);
void Beep(Screen& s);

// Presents, then waits for a key and returns it. A change of the terminal's
// size sets resize_pending and the wait goes on.
Key GetKey(Screen& s);
// As GetKey, but nullopt at once while resize_pending is set, or as soon as
// the terminal changes its size during the wait (resize_pending is then set).
std::optional<Key> GetKeyUnlessResized(Screen& s);
// As GetKey, but nullopt as soon as the terminal changes its size during
// this wait (resize_pending is then set); a change before it does not count.
std::optional<Key> GetKeyOrResize(Screen& s);
// Presents, then looks for a key without waiting: a waiting key is read and
// returned, else nullopt.
std::optional<Key> PollKey(Screen& s);

// a to z become A to Z; no other byte changes. Keys are compared after
// UpperChar, on the scan codes of extended keys as on characters.
constexpr uint8_t UpperChar(uint8_t c) {
  return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c;
}
constexpr Key UpperKey(Key key) {
  return Key{key.extended, UpperChar(key.code)};
}
std::string UpperString(std::string_view text);

}  // namespace screen
