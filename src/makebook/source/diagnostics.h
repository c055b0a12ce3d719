// Errors and warnings about a book source or a file, in the form compilers
// use: "FILE:LINE:COL: error: message" (the column, or line and column, left
// out where they mean nothing).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace makebook {

struct Diagnostic {
  enum class Kind { kError, kWarning };
  Kind kind = Kind::kError;
  int line = 0;    // 1-based source line, 0 for the file as a whole
  int column = 0;  // 1-based character of the line, 0 for the line as a whole
  std::string message;
};

// The file name and the message as the terminal is to show them (Shown).
std::string FormatDiagnostic(std::string_view file, const Diagnostic& d);
bool HasErrors(const std::vector<Diagnostic>& diagnostics);

// The diagnostics formatted one a line, each ended by a newline; after the
// 20th error a last line "too many errors" ends the list, so that a file
// that is no book source at all does not flood the terminal.
inline constexpr size_t kMostErrorsShown = 20;
std::string FormatDiagnostics(std::string_view file, const std::vector<Diagnostic>& diagnostics);

// Text for a message on the terminal: every control character (C0, DEL and
// the C1 controls, in UTF-8) written as <U+XXXX>, so that nothing quoted from
// a source or a file name can act on the terminal (an escape sequence, a bell).
std::string Shown(std::string_view text);

// A number with its thousands grouped: 64512 -> "64,512".
std::string Grouped(size_t n);

}  // namespace makebook
