/*
 * Holds all events in one queue and counts its keys apart, so adding or removing a key must also
 * change the count.
 */
#include "platform/key_buffer.h"

#include <algorithm>

namespace platform {

bool KeyBuffer::Add(const KeyEvent& event) {
  // With 14 keys and 3 other events waiting, a key still fits.
  if (event.kind == KeyEvent::Kind::kKey && keys_ >= kTypeAheadKeys) return false;
  AddUnbounded(event);
  return true;
}

void KeyBuffer::AddUnbounded(const KeyEvent& event) {
  events_.push_back(event);
  if (event.kind == KeyEvent::Kind::kKey) ++keys_;
}

std::optional<KeyEvent> KeyBuffer::Take() {
  if (events_.empty()) return std::nullopt;
  const KeyEvent event = events_.front();
  events_.pop_front();
  if (event.kind == KeyEvent::Kind::kKey) --keys_;
  return event;
}

bool KeyBuffer::TakeKey(Key key) {
  const auto found = std::find_if(events_.begin(), events_.end(), [key](const KeyEvent& event) {
    return event.kind == KeyEvent::Kind::kKey && event.key == key;
  });
  if (found == events_.end()) return false;
  events_.erase(found);
  // The search matches only kKey events, so no test of the kind is needed.
  --keys_;
  return true;
}

}  // namespace platform
