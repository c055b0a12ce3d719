// One name per PC key: the Key value that the keyboard gives, a character
// (extended false) or the scan code of an extended key (extended true).
// The key map, the screen toolkit, the key loop, the menu, the editor and
// the tests all use these names.
#pragma once

#include <cstdint>

namespace platform {

struct Key {
  bool extended = false;
  uint8_t code = 0;
  friend bool operator==(const Key&, const Key&) = default;
};

namespace keys {

constexpr Key Char(int ch) {
  return Key{false, static_cast<uint8_t>(ch)};
}
constexpr Key Extended(int scan) {
  return Key{true, static_cast<uint8_t>(scan)};
}

// What a key read gives once the run is over: no key at all (no PC key is a
// plain 0; Ctrl+2 is the extended 3).
inline constexpr Key kNoKey = Char(0);

// Plain keys.
inline constexpr Key kBackspace = Char(8);
inline constexpr Key kTab = Char(9);
inline constexpr Key kEnter = Char(13);
inline constexpr Key kEsc = Char(27);

// Extended keys.
inline constexpr Key kCtrl2 = Extended(0x03);  // Ctrl+2 (Ctrl+@, Ctrl+Space)
inline constexpr Key kShiftTab = Extended(0x0F);
inline constexpr Key kAltC = Extended(0x2E);
inline constexpr Key kHome = Extended(0x47);
inline constexpr Key kUp = Extended(0x48);
inline constexpr Key kPgUp = Extended(0x49);
inline constexpr Key kLeft = Extended(0x4B);
inline constexpr Key kRight = Extended(0x4D);
inline constexpr Key kEnd = Extended(0x4F);
inline constexpr Key kDown = Extended(0x50);
inline constexpr Key kPgDn = Extended(0x51);
inline constexpr Key kIns = Extended(0x52);
inline constexpr Key kDel = Extended(0x53);
inline constexpr Key kCtrlLeft = Extended(0x73);
inline constexpr Key kCtrlRight = Extended(0x74);
inline constexpr Key kCtrlEnd = Extended(0x75);
inline constexpr Key kCtrlPgDn = Extended(0x76);
inline constexpr Key kCtrlHome = Extended(0x77);
inline constexpr Key kCtrlPgUp = Extended(0x84);
inline constexpr Key kCtrlUp = Extended(0x8D);
inline constexpr Key kCtrlDown = Extended(0x91);

// Function keys F1-F12, plain and with Shift, Ctrl or Alt.
constexpr Key F(int n) {
  return Extended(n <= 10 ? 0x3A + n : 0x85 + n - 11);
}
constexpr Key ShiftF(int n) {
  return Extended(n <= 10 ? 0x53 + n : 0x87 + n - 11);
}
constexpr Key CtrlF(int n) {
  return Extended(n <= 10 ? 0x5D + n : 0x89 + n - 11);
}
constexpr Key AltF(int n) {
  return Extended(n <= 10 ? 0x67 + n : 0x8B + n - 11);
}
inline constexpr Key kF1 = F(1);
inline constexpr Key kF10 = F(10);
inline constexpr Key kShiftF1 = ShiftF(1);

}  // namespace keys
}  // namespace platform
