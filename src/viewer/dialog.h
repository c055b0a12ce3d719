// The bottom-row dialog that every command uses: prompts with a line
// editor, yes/no and one-key questions, and messages. Each leaves the screen
// as the page had it: QuestionScope restores the console colour, the cursor,
// the title and the status line when a question is over. A change of the
// terminal's size while one waits for a key is followed as on the page
// (FollowResize: the size notice while the terminal is too small), and the
// question is drawn again on the new bottom row as it stood. Once the run is
// over (RunIsOver) each returns at once with what it has.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/key_codes.h"
#include "platform/screen_memory.h"
#include "screen/editor.h"
#include "viewer/viewer.h"

namespace viewer {

inline constexpr int kPromptFieldWidth = 37;

// While it lives a question owns the bottom row; on the way out (also when
// the run ended meanwhile, when nothing is drawn) the cursor goes off, the
// console colour back to NormalAttr and the title and status lines are
// drawn again.
class QuestionScope {
 public:
  explicit QuestionScope(Viewer& v) : v_(v) {}
  ~QuestionScope();
  QuestionScope(const QuestionScope&) = delete;
  QuestionScope& operator=(const QuestionScope&) = delete;

 private:
  Viewer& v_;
};

// text at the cursor in the console colour; the cursor moves after it.
void WriteAtCursor(Viewer& v, std::string_view text);
// What a prompt gives back: the edited text (the offered one after Esc) and
// the key that ended it (Enter, Esc, Up or Down; kNoKey when the run ended
// meanwhile).
struct PromptAnswer {
  std::string text;
  platform::Key exit_key = platform::keys::kNoKey;
  bool Cancelled() const { return exit_key == platform::keys::kEsc; }
};
// " " + prompt and a 37-wide field holding offered, on a bottom row that
// shows nothing else. field: what the field takes (its after_resize is the
// prompt's own).
PromptAnswer PromptLine(Viewer& v, std::string_view prompt, std::string_view offered,
                        screen::FieldRule field = {});
// text at column 1 of the bottom row in attr and the rest of the row
// blanked in attr: every question and message of the bottom row stands
// alone there, as the status line comes back whole after it.
void ShowOnBottomRow(Viewer& v, uint8_t attr, std::string_view text);
// before + name + after in width columns: a name too wide for the room left
// is shortened in the middle ("..." for what is left out), so that the end
// of the name and of the message is always seen.
std::string AroundName(std::string_view before, std::string_view name, std::string_view after,
                       size_t width = static_cast<size_t>(platform::kColumns));
// "  " + message + ".  Press Esc.  " in PromptAttr, alone on the bottom row,
// until a plain Esc; the row shows 80 columns of it.
void WaitEscMessage(Viewer& v, std::string_view message);
// The longest message that WaitEscMessage shows whole, ".  Press Esc." with it.
inline constexpr size_t kEscMessageRoom = static_cast<size_t>(platform::kColumns) - 17;
// " " + question + " ? (Y/N) " with answer as default; answer takes the reply.
void AskYesNo(Viewer& v, std::string_view question, bool& answer);

// The one-key question: text written at column 1 of the bottom row in attr,
// the rest of the row blanked (ShowOnBottomRow), the cursor moved `back`
// columns onto the default letter and shown, then keys read upper-cased
// until one of `accepted` comes (extended keys are skipped unless
// any_key_kind). Returns that key's code with the cursor
// hidden, or 0 when the run ended meanwhile; the caller holds a
// QuestionScope for the rest.
struct OneKeyQuestion {
  std::string_view text;
  uint8_t attr = 0;
  int back = 2;
  std::string_view accepted;  // e.g. "\rGL\x1b"
  bool any_key_kind = false;  // true: the extended flag is not looked at
};
uint8_t AskOneKey(Viewer& v, const OneKeyQuestion& q);

}  // namespace viewer
