/*
 * Plays back keys and time without a real terminal or clock. Keys come from two queues: ReadKey
 * empties typed_ahead_ before it turns to script_, and CancelRequested takes an Esc from the first
 * but only peeks at the second, so a quit found there is still delivered by ReadKey. The clock
 * moves only when it is slept on or looked at.
 */
#include "platform/headless/headless.h"

namespace platform {

const char* ScriptExhausted::what() const noexcept {
  return "the test's key script ran out while the program waited for a key";
}

void HeadlessTerminal::Present(const ScreenMemory& screen) {
  ++presents_;
  last_ = screen;
}

std::optional<KeyEvent> HeadlessTerminal::ReadKey(int timeout_ms) {
  if (std::optional<KeyEvent> typed = typed_ahead_.Take()) return typed;
  if (script_.empty() && on_empty) on_empty(*this);
  // Only the script is checked again, so on_empty must push a key, not type it ahead, for this
  // call to return it.
  if (script_.empty()) {
    if (timeout_ms < 0) throw ScriptExhausted();
    return std::nullopt;
  }
  const Event next = script_.front();
  script_.pop_front();
  if (next.event.kind == KeyEvent::Kind::kResize) {
    rows_ = next.rows;
    if (next.columns != 0) columns_ = next.columns;
  }
  return next.event;
}

bool HeadlessTerminal::CancelRequested() {
  ++cancel_looks_;
  if (on_cancel_look) on_cancel_look(*this);
  if (typed_ahead_.TakeKey(keys::kEsc)) return true;
  return !script_.empty() && script_.front().event.kind == KeyEvent::Kind::kQuit;
}

void HeadlessTerminal::Release() {
  released_ = true;
  ++releases_;
}

void HeadlessTerminal::Reclaim() {
  released_ = false;
}

void HeadlessTerminal::PushKey(Key key) {
  script_.push_back({{KeyEvent::Kind::kKey, key}, 0});
}

void HeadlessTerminal::PushChar(uint8_t ch) {
  PushKey({false, ch});
}

void HeadlessTerminal::PushExtended(uint8_t scan_code) {
  PushKey({true, scan_code});
}

void HeadlessTerminal::PushString(std::string_view text) {
  for (const char c : text) PushChar(static_cast<uint8_t>(c));
}

void HeadlessTerminal::PushResize(int rows) {
  PushResize(0, rows);
}

void HeadlessTerminal::PushResize(int columns, int rows) {
  // Event holds the height before the width, the reverse of the parameters.
  script_.push_back({{KeyEvent::Kind::kResize, {}}, rows, columns});
}

void HeadlessTerminal::PushQuit(QuitSignal signal) {
  KeyEvent quit{KeyEvent::Kind::kQuit, {}, signal};
  script_.push_back({quit, 0});
}

void HeadlessTerminal::TypeAhead(Key key) {
  if (!typed_ahead_.Add({KeyEvent::Kind::kKey, key})) Beep();
}

void HeadlessTerminal::TypeAheadString(std::string_view text) {
  for (const char c : text) TypeAhead({false, static_cast<uint8_t>(c)});
}

void FakeClock::SleepMs(int ms) {
  total_ms_ += ms;
  ++sleeps_;
  if (on_sleep) on_sleep(ms);
}

int64_t FakeClock::NowMs() {
  // With the default step and no sleep, successive looks give 0, 1000, 2000; a SleepMs(500) after
  // the first makes the second 1500.
  const int64_t now = total_ms_ + looked_ms_;
  looked_ms_ += look_step_ms;
  ++looks_;
  return now;
}

}  // namespace platform
