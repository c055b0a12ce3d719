/*
 * Converts whole book sources between code page 437 bytes and UTF-8. Reading in reports no errors,
 * while writing out checks each character and gives either the complete bytes or only a list of
 * errors.
 */
#include "makebook/source/source_encoding.h"

#include <cstdint>

#include "codepage/unicode.h"
#include "makebook/source/utf8.h"

namespace makebook {
namespace {

constexpr uint8_t kDosEndOfFile = 0x1A;

// Why a character of a source cannot be a code page 437 byte there, or "".
std::string Unwritable(std::string_view ch, const std::optional<uint8_t>& code, bool line_end) {
  // The order matters: code is also empty after a failed decode, so an empty ch must be caught
  // before the missing code.
  if (ch.empty()) return "the text is not UTF-8 here";
  if (!code) return "\"" + std::string(ch) + "\" has no code in code page 437";
  if (!line_end && (*code == '\n' || *code == '\r')) {
    return "\"" + std::string(ch) + "\" is the byte of a line end there";
  }
  return {};
}

}  // namespace

std::string Cp437SourceToUtf8(std::string_view cp437) {
  if (cp437.ends_with(static_cast<char>(kDosEndOfFile))) cp437.remove_suffix(1);
  std::string out;
  for (char c : cp437) {
    const auto code = static_cast<uint8_t>(c);
    AppendUtf8(out, code < 0x20 || code == 0x7F ? char32_t{code} : codepage::Cp437ToUnicode(code));
  }
  return out;
}

Cp437Source Utf8SourceToCp437(std::string_view utf8) {
  Cp437Source out;
  int line = 1;
  int column = 1;
  for (size_t i = 0; i < utf8.size(); ++column) {
    const Utf8Char c = DecodeUtf8(utf8, i);
    const std::optional<uint8_t> code =
        c.length == 0 ? std::optional<uint8_t>() : Cp437Code(c.code_point);
    const bool line_end = c.code_point == U'\n' || c.code_point == U'\r';
    const std::string why = Unwritable(utf8.substr(i, c.length), code, line_end);
    if (!why.empty()) {
      out.errors.push_back({Diagnostic::Kind::kError, line, column,
                            "cannot be written in code page 437 bytes: " + why});
    } else {
      out.bytes.push_back(static_cast<char>(*code));
    }
    // A byte that begins no valid character is stepped over alone, so the loop still advances and
    // decoding resumes at the next byte.
    i += c.length == 0 ? 1 : c.length;
    // The loop's ++column runs after this, so 0 here puts the next character in column 1.
    if (c.code_point == U'\n') line += 1, column = 0;
  }
  if (!out.errors.empty()) out.bytes.clear();
  return out;
}

}  // namespace makebook
