/*
 * Formats errors and warnings for display. FormatDiagnostics builds one line per entry through
 * FormatDiagnostic, which passes the file name and message through Shown, so control characters in
 * them appear as visible code points. Grouped serves the messages that carry large numbers.
 */
#include "makebook/source/diagnostics.h"

#include <algorithm>

namespace makebook {

namespace {

// Writes exactly two hex digits after the fixed zeros, so the code must be below 0x100: 0x1B gives
// <U+001B>.
std::string CodePoint(unsigned code) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out = "<U+00";
  out += kDigits[code >> 4];
  out += kDigits[code & 15];
  return out + ">";
}

}  // namespace

std::string Shown(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // Zero at the end of the text, so a final 0xC2 is copied unchanged.
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0u;
    if (byte < 0x20 || byte == 0x7F) {
      out += CodePoint(byte);
    } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {  // U+0080 to U+009F
      out += CodePoint(next);
      // The second byte of the pair is already shown.
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string FormatDiagnostic(std::string_view file, const Diagnostic& d) {
  std::string out = Shown(file);
  if (d.line > 0) out += ":" + std::to_string(d.line);
  if (d.line > 0 && d.column > 0) out += ":" + std::to_string(d.column);
  out += d.kind == Diagnostic::Kind::kError ? ": error: " : ": warning: ";
  return out + Shown(d.message);
}

bool HasErrors(const std::vector<Diagnostic>& diagnostics) {
  return std::any_of(diagnostics.begin(), diagnostics.end(),
                     [](const Diagnostic& d) { return d.kind == Diagnostic::Kind::kError; });
}

std::string FormatDiagnostics(std::string_view file, const std::vector<Diagnostic>& diagnostics) {
  std::string out;
  size_t errors = 0;
  for (const Diagnostic& d : diagnostics) {
    // Compares before counting, so exactly kMostErrorsShown errors print without the notice; the
    // next one ends the output, later warnings included.
    if (d.kind == Diagnostic::Kind::kError && errors++ == kMostErrorsShown) {
      return out +
             FormatDiagnostic(
                 file, {Diagnostic::Kind::kError, 0, 0,
                        "too many errors; stopped after " + std::to_string(kMostErrorsShown)}) +
             "\n";
    }
    out += FormatDiagnostic(file, d) + "\n";
  }
  return out;
}

std::string Grouped(size_t n) {
  const std::string digits = std::to_string(n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes where a multiple of three digits remains: 1234567 gets one before 2 and one
    // before 5, giving 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

}  // namespace makebook
