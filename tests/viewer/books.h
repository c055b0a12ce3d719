// Small books that several viewer tests share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/book_builder.h"

namespace viewer_test {

// "line 1" .. "line <count>", no sections, scheme 0.
inline support::BookBuilder NumberedLines(int count) {
  support::BookBuilder b;
  b.Title("Numbered");
  for (int i = 1; i <= count; ++i) b.Line("line " + std::to_string(i));
  return b;
}

inline std::vector<uint8_t> NumberedBook(int count) {
  return NumberedLines(count).Build();
}

}  // namespace viewer_test
