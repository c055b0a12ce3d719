#include "platform/tty/key_decoder.h"

#include <algorithm>
#include <cstdint>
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

namespace {

bool Before(const ByteSequenceKey& a, const ByteSequenceKey& b) {
  return a.sequence < b.sequence;
}

}  // namespace

KeyDecoder::KeyDecoder(std::vector<ByteSequenceKey> sequences) : sequences_(std::move(sequences)) {
  if (!std::is_sorted(sequences_.begin(), sequences_.end(), Before)) {
    std::sort(sequences_.begin(), sequences_.end(), Before);
  }
  for (const ByteSequenceKey& entry : sequences_) {
    if (entry.sequence.empty()) continue;
    first_bytes_.set(static_cast<uint8_t>(entry.sequence[0]));
    longest_ = std::max(longest_, entry.sequence.size());
  }
}

// The sequence that is exactly these bytes, or null.
const ByteSequenceKey* KeyDecoder::Exactly(std::string_view bytes) const {
  const auto found = std::lower_bound(sequences_.begin(), sequences_.end(), bytes,
                                      [](const ByteSequenceKey& entry, std::string_view wanted) {
                                        return entry.sequence < wanted;
                                      });
  return found != sequences_.end() && found->sequence == bytes ? &*found : nullptr;
}

// The longest sequence the bytes begin with, unless they may still become a
// longer one (then `waiting`). The sequences that begin with all the bytes
// held follow each other from the first one not below them; a shorter one
// is looked for only when the bytes are none.
std::optional<Input> KeyDecoder::NextSequence(bool nothing_more, bool& waiting) {
  const std::string_view held = bytes_;
  if (!first_bytes_[static_cast<uint8_t>(held[0])]) return std::nullopt;
  auto longer = std::lower_bound(sequences_.begin(), sequences_.end(), held,
                                 [](const ByteSequenceKey& entry, std::string_view wanted) {
                                   return entry.sequence < wanted;
                                 });
  const ByteSequenceKey* found = nullptr;
  if (longer != sequences_.end() && longer->sequence == held) found = &*longer++;
  waiting = longer != sequences_.end() && longer->sequence.starts_with(held);
  if (waiting && !nothing_more) return std::nullopt;
  waiting = false;
  for (size_t size = std::min(held.size() - 1, longest_); found == nullptr && size > 0; --size) {
    found = Exactly(held.substr(0, size));
  }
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
