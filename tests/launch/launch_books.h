// Books and a harness set-up that the launch tests share: link lines among
// text lines, and programs on the headless disk for them to start.
#pragma once

#include <string>
#include <vector>

#include "support/book_builder.h"
#include "support/viewer_harness.h"

namespace launch_test {

inline constexpr const char* kHome = "/home/reader";

// "text 1", the given lines, then "text <n>" up to 40 lines in all.
inline std::vector<uint8_t> BookWith(const std::vector<std::string>& lines) {
  support::BookBuilder b;
  b.Title("Links");
  b.Line("text 1");
  for (const std::string& line : lines) b.Line(line);
  for (int n = static_cast<int>(lines.size()) + 2; n <= 40; ++n)
    b.Line("text " + std::to_string(n));
  return b.Build();
}

// The current directory holds the programs "one" and "two", and the
// directory "pics".
inline void AddPrograms(support::ViewerHarness& h) {
  h.os.disk.current = kHome;
  h.os.disk.AddFile(std::string(kHome) + "/one");
  h.os.disk.AddFile(std::string(kHome) + "/two");
  h.os.disk.AddDirectory(std::string(kHome) + "/pics");
}

}  // namespace launch_test
