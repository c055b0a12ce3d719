// The keys typed ahead while the program is busy (during a wait of 1.5
// seconds, say), as the PC's keyboard buffer held them: at most
// kTypeAheadKeys keys wait, and a key that comes when that many are waiting
// is dropped; the terminal sounds the bell for it, as the PC did. A change
// of size or a quit always gets in and takes no room.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "platform/terminal.h"

namespace platform {

inline constexpr std::size_t kTypeAheadKeys = 15;

class KeyBuffer {
 public:
  // false when the event was a key and it was dropped.
  bool Add(const KeyEvent& event);
  // Keeps every event, however many wait (keys that came while the program
  // was waiting for them, such as a paste).
  void AddUnbounded(const KeyEvent& event);
  // The oldest event waiting, first in first out.
  std::optional<KeyEvent> Take();
  // Takes the first waiting key equal to key out of its place; every other
  // event stays, in its order. false when no such key waits.
  bool TakeKey(Key key);
  bool Empty() const { return events_.empty(); }
  std::size_t WaitingKeys() const { return keys_; }

 private:
  std::deque<KeyEvent> events_;
  std::size_t keys_ = 0;
};

}  // namespace platform
