// Questions, prompts and messages on the bottom row. Each ends with the
// title and status lines drawn again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "viewer/viewer.h"

namespace search {

inline constexpr int kPromptFieldWidth = 37;

// text at the cursor in the console colour; the cursor moves after it.
void WriteAtCursor(viewer::Viewer& v, std::string_view text);
// " " + prompt and a 37-wide field holding offered; the edited text (offered
// after Esc). The key that ended it is left in LastPromptKey.
std::string PromptLine(viewer::Viewer& v, std::string_view prompt, std::string_view offered);
// "  " + message + ".  Press Esc.  " in PromptAttr until a plain Esc.
void WaitEscMessage(viewer::Viewer& v, std::string_view message);
// " " + question + " ? (Y/N) " with answer as default; answer takes the reply.
void AskYesNo(viewer::Viewer& v, std::string_view question, bool& answer);

// The one-key question: text written at column 1 of the bottom row in attr,
// the cursor moved `back` columns onto the default letter and shown, then
// keys read upper-cased until one of `accepted` comes (extended keys are
// skipped unless any_key_kind). Returns that key with the cursor hidden;
// the caller restores the colour and the status line as its question needs.
struct OneKeyQuestion {
  std::string_view text;
  uint8_t attr = 0;
  int back = 2;
  std::string_view accepted;  // e.g. "\rGL\x1b"
  bool any_key_kind = false;  // true: the extended flag is not looked at
};
uint8_t AskOneKey(viewer::Viewer& v, const OneKeyQuestion& q);

}  // namespace search
