// State of the search and the section menu; it
// lives for the whole run.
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
  uint8_t MenuSelection = 1;  // highlighted section name of the menu
  uint8_t NameWidth = 0;      // common width of the padded section names
};

}  // namespace search
