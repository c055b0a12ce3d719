#include "platform/tty/key_decoder.h"

#include <algorithm>
#include <cwchar>

namespace platform::tty {

std::optional<Input> KeyDecoder::Next(bool nothing_more) {
  while (!bytes_.empty()) {
    bool waiting = false;
    if (std::optional<Input> key = NextSequence(nothing_more, waiting)) return key;
    if (waiting) return std::nullopt;
    if (std::optional<Input> ch = NextCharacter(nothing_more, waiting)) return ch;
    if (waiting) return std::nullopt;
  }
  return std::nullopt;
}

// The longest sequence the bytes begin with, unless they may still become a
// longer one (then `waiting`).
std::optional<Input> KeyDecoder::NextSequence(bool nothing_more, bool& waiting) {
  const std::string_view held = bytes_;
  const ByteSequenceKey* found = nullptr;
  for (const ByteSequenceKey& entry : sequences_) {
    const std::string_view sequence = entry.sequence;
    if (sequence.size() > held.size()) {
      waiting = waiting || sequence.starts_with(held);
    } else if (held.starts_with(sequence) &&
               (found == nullptr || sequence.size() > found->sequence.size())) {
      found = &entry;
    }
  }
  if (waiting && !nothing_more) return std::nullopt;
  waiting = false;
  if (found == nullptr) return std::nullopt;
  const Key key = found->key;
  bytes_.erase(0, found->sequence.size());
  return InputOfKey(key);
}

std::optional<Input> KeyDecoder::NextCharacter(bool nothing_more, bool& waiting) {
  std::mbstate_t state{};
  wchar_t ch = 0;
  size_t length = std::mbrtowc(&ch, bytes_.data(), bytes_.size(), &state);
  if (length == static_cast<size_t>(-2)) {  // the rest of the character is still to come
    if (nothing_more) {
      bytes_.clear();
    } else {
      waiting = true;
    }
    return std::nullopt;
  }
  if (length == static_cast<size_t>(-1)) {  // no character: dropped
    bytes_.erase(0, 1);
    return std::nullopt;
  }
  length = std::max<size_t>(length, 1);  // NUL
  bytes_.erase(0, length);
  return InputOfChar(static_cast<char32_t>(ch));
}

}  // namespace platform::tty
