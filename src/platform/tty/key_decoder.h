// Turns the bytes read from the terminal into characters and recognised
// keys: a key sequence of the table becomes its key, anything else is
// decoded as text of the current locale (UTF-8 as a rule). Bytes may come in
// any pieces; a piece that may be the start of a longer sequence or
// character is held until the rest comes or the caller says that nothing
// more came in time.
#pragma once

#include <bitset>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/tty/keymap.h"

namespace platform::tty {

class KeyDecoder {
 public:
  // sequences: as KeySequenceTable gives them (in the order of their
  // bytes; any other order is sorted).
  explicit KeyDecoder(std::vector<ByteSequenceKey> sequences);

  void Add(std::string_view bytes) { bytes_.append(bytes); }

  // Bytes are held that make no item yet.
  bool Holding() const { return !bytes_.empty(); }

  // The next item of the bytes held; nothing when there are none, or when
  // they may still become a longer sequence or a whole character. With
  // `nothing_more` (no byte came within the escape delay) they are taken as
  // they are: the first byte of an unfinished sequence as a character of its
  // own, an unfinished character dropped. Bytes that are no character of the
  // locale are dropped.
  std::optional<Input> Next(bool nothing_more);

 private:
  std::optional<Input> NextSequence(bool nothing_more, bool& waiting);
  std::optional<Input> NextCharacter(bool nothing_more, bool& waiting);

  const ByteSequenceKey* Exactly(std::string_view bytes) const;

  std::vector<ByteSequenceKey> sequences_;  // in the order of their bytes
  std::bitset<256> first_bytes_;            // the bytes a sequence begins with
  size_t longest_ = 0;                      // the length of the longest sequence
  std::string bytes_;
};

}  // namespace platform::tty
