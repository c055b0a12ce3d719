/*
 * Formats diagnostics as text, a line each, cutting a list off after a set number of errors, and
 * writes numbers with grouped digits.
 */
#include "makebook/diagnostics.h"

#include <algorithm>

namespace makebook {

std::string FormatDiagnostic(std::string_view file, const Diagnostic& d) {
  std::string out(file);
  if (d.line > 0) out += ":" + std::to_string(d.line);
  if (d.line > 0 && d.column > 0) out += ":" + std::to_string(d.column);
  out += d.kind == Diagnostic::Kind::kError ? ": error: " : ": warning: ";
  return out + d.message;
}

bool HasErrors(const std::vector<Diagnostic>& diagnostics) {
  return std::any_of(diagnostics.begin(), diagnostics.end(),
                     [](const Diagnostic& d) { return d.kind == Diagnostic::Kind::kError; });
}

std::string FormatDiagnostics(std::string_view file, const std::vector<Diagnostic>& diagnostics) {
  std::string out;
  size_t errors = 0;
  for (const Diagnostic& d : diagnostics) {
    // The counter moves on errors alone, so warnings do not use up the limit. The first error
    // beyond it ends the list, dropping later warnings too.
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
    // A comma goes where a multiple of three digits remains: 1234567 gets one before indexes 1 and
    // 4, giving 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

}  // namespace makebook
