#include "makebook/source/compress.h"

#include <array>
#include <cstdint>
#include <vector>

#include "manuscript/dictionary.h"

namespace makebook {
namespace {

// Bytes at the start of the line that must be stored as themselves.
size_t LiteralPrefixLength(std::string_view text) {
  if (text.starts_with("-C-")) return 3;
  if (text.starts_with("[X")) return 2;
  return 0;
}

// The fragment codes of the dictionary by the first character of their
// fragment.
const std::array<std::vector<uint8_t>, 256>& CodesByFirstCharacter() {
  static const std::array<std::vector<uint8_t>, 256> table = [] {
    std::array<std::vector<uint8_t>, 256> codes;
    for (int c = manuscript::kFirstFragmentCode; c <= manuscript::kLastFragmentCode; ++c) {
      const auto code = static_cast<uint8_t>(c);
      codes[static_cast<uint8_t>(manuscript::Fragment(code)[0])].push_back(code);
    }
    return codes;
  }();
  return table;
}

}  // namespace

std::string CompressLine(std::string_view text) {
  const size_t n = text.size();
  // cost[i]: fewest stored bytes for text[i..]; code[i]: the fragment code
  // that starts the best encoding there, 0 for a literal byte.
  std::vector<uint32_t> cost(n + 1, 0);
  std::vector<uint8_t> code(n, 0);
  const size_t first = LiteralPrefixLength(text);
  for (size_t i = n; i-- > 0;) {
    cost[i] = 1 + cost[i + 1];
    if (i < first) continue;
    const std::string_view rest = text.substr(i);
    for (uint8_t c : CodesByFirstCharacter()[static_cast<uint8_t>(rest[0])]) {
      const std::string_view fragment = manuscript::Fragment(c);
      if (rest.starts_with(fragment) && 1 + cost[i + fragment.size()] < cost[i]) {
        cost[i] = 1 + cost[i + fragment.size()];
        code[i] = c;
      }
    }
  }
  std::string stored;
  stored.reserve(cost[0]);
  for (size_t i = 0; i < n;) {
    if (code[i] == 0) {
      stored.push_back(text[i++]);
    } else {
      stored.push_back(static_cast<char>(code[i]));
      i += manuscript::Fragment(code[i]).size();
    }
  }
  return stored;
}

}  // namespace makebook
