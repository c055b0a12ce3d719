// State of the section menu; it lives for the whole run.
#pragma once

#include <cstdint>

namespace menu {

struct MenuState {
  uint8_t MenuSelection = 1;  // highlighted section name of the menu
  uint8_t NameWidth = 0;      // common width of the padded section names
  friend bool operator==(const MenuState&, const MenuState&) = default;
};

// Every field, in the order of the run's swap image, handed to io (its
// writer or its reader). The binding names each field, so a field added to
// the struct and not here does not compile.
template <class Io>
void Transfer(Io& io, MenuState& st) {
  auto& [selection, name_width] = st;
  io.Byte(selection);
  io.Byte(name_width);
}

}  // namespace menu
