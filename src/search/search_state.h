// State of the text search; it lives for the whole run.
#pragma once

#include <cstdint>
#include <string>

namespace search {

struct SearchState {
  std::string SearchText;     // as typed at "Text to find: ", up to 80 characters
  std::string SearchKey;      // SearchText with a..z upper-cased
  bool GlobalSearch = true;   // whole manuscript (true) or current section
  bool EnterRepeats = false;  // a plain Enter acts as R while set
  uint16_t ResumeLine = 1;    // where R starts: after the last match
  friend bool operator==(const SearchState&, const SearchState&) = default;
};

// Every field, in the order of the run's swap image, handed to io (its
// writer or its reader). The binding names each field, so a field added to
// the struct and not here does not compile.
template <class Io>
void Transfer(Io& io, SearchState& st) {
  auto& [text, key, global, enter_repeats, resume] = st;
  io.Text(text);
  io.Text(key);
  io.Flag(global);
  io.Flag(enter_repeats);
  io.Word(resume);
}

}  // namespace search
