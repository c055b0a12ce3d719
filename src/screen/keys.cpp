#include "screen/keys.h"

namespace screen {
namespace {

constexpr int kWaitForEver = -1;
constexpr int kJustLook = 0;

// Presents, then reads the terminal until a key comes (kWaitForEver) or
// nothing is waiting (kJustLook). A change of size sets resize_pending and,
// when stop_on_resize, ends the read without a key. Once the run is over
// (quit) nothing is read: kNoKey at once.
std::optional<Key> ReadKey(Screen& s, int timeout_ms, bool stop_on_resize) {
  if (s.quit) return platform::keys::kNoKey;
  Present(s);
  for (;;) {
    std::optional<platform::KeyEvent> event = s.term.ReadKey(timeout_ms);
    if (!event) {
      if (timeout_ms == kWaitForEver) continue;
      return std::nullopt;
    }
    switch (event->kind) {
      case platform::KeyEvent::Kind::kKey:
        return event->key;
      case platform::KeyEvent::Kind::kQuit:
        s.quit = true;
        s.quit_signal = event->quit;
        return platform::keys::kNoKey;
      case platform::KeyEvent::Kind::kResize:
        s.resize_pending = true;
        if (stop_on_resize) return std::nullopt;
        break;
    }
  }
}

}  // namespace

void Present(Screen& s) {
  s.term.Present(s.mem);
}

void PresentBeforeHandOver(Screen& s) {
  s.term.PresentBeforeHandOver(s.mem);
}

void Beep(Screen& s) {
  s.term.Beep();
}

Key GetKey(Screen& s) {
  return *ReadKey(s, kWaitForEver, false);
}

std::optional<Key> GetKeyUnlessResized(Screen& s) {
  if (s.resize_pending && !s.quit) return std::nullopt;
  return ReadKey(s, kWaitForEver, true);
}

std::optional<Key> GetKeyOrResize(Screen& s) {
  return ReadKey(s, kWaitForEver, true);
}

std::optional<Key> PollKey(Screen& s) {
  return ReadKey(s, kJustLook, false);
}

std::string UpperString(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(UpperChar(static_cast<uint8_t>(c)));
  return upper;
}

}  // namespace screen
