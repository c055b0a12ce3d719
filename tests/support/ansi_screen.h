// A small model of an ANSI (xterm-like) terminal for the screen writer's
// tests: it takes the bytes the writer sends and keeps the cells they leave
// on the screen, with the colours and attributes each was drawn in. It knows
// what xterm-256color and tmux-256color describe: cursor moves, the
// scrolling region (which also stops cursor-up and -down moves), erasing (in the current background
// only where the description says bce), repeating, SGR, auto-margins with the wrap delayed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace support {

// One character cell. Colours 0 to 255 are palette numbers; a direct RGB colour has bit 24 set as
// well, so the two kinds never compare equal.
struct AnsiCell {
  char32_t ch = U' ';
  int fg = -1;  // -1: the terminal's own colour
  int bg = -1;
  bool bold = false, underline = false, reverse = false, blink = false;
};

class AnsiScreen {
 public:
  AnsiScreen(int rows, int columns, bool bce)
      : rows_(rows), columns_(columns), bce_(bce), bottom_(rows - 1) {
    cells_.assign(static_cast<size_t>(rows * columns), AnsiCell{});
  }

  // Row and column count from 0 here, while the escape sequences count from 1; neither is
  // range-checked.
  const AnsiCell& At(int row, int column) const {
    return cells_[static_cast<size_t>(row * columns_ + column)];
  }
  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }
  bool cursor_visible() const { return cursor_visible_; }
  // Anything in the bytes that this model does not know, for the test to report.
  const std::string& unknown() const { return unknown_; }

  // Cursor, pen and margins carry over from one call to the next, but an unfinished escape
  // sequence or UTF-8 character does not, so each call must be given whole ones.
  void Feed(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      if (byte == 0x1B) {
        i = Escape(bytes, i + 1);
      } else if (byte < 0x20) {
        Control(byte);
        ++i;
      } else {
        i = Text(bytes, i);
      }
    }
  }

 private:
  AnsiCell& Cell(int row, int column) {
    return cells_[static_cast<size_t>(row * columns_ + column)];
  }

  // What erasing and scrolling leave behind: the pen's bold, underline, reverse, blink and
  // foreground are never taken over, and its background only with bce.
  AnsiCell Blank() const {
    AnsiCell blank;
    if (bce_) blank.bg = pen_.bg;
    return blank;
  }

  void Control(unsigned char byte) {
    // After a character in the last column the cursor is still on that row, so a carriage return
    // goes to the start of the same row and not of the next one.
    wrap_pending_ = false;
    if (byte == '\r') column_ = 0;
    if (byte == '\n') LineFeed();
    if (byte == '\b' && column_ > 0) --column_;
    if (byte == 0x0F || byte == 0x0E) return;  // character set shifts
    if (byte != '\r' && byte != '\n' && byte != '\b') unknown_ += "^" + std::to_string(byte);
  }

  // Only the bottom margin scrolls. A cursor below the region moves down to the last screen row
  // and then stays there, leaving the region untouched.
  void LineFeed() {
    if (row_ == bottom_) {
      ScrollUp(1);
    } else if (row_ < rows_ - 1) {
      ++row_;
    }
  }

  void ReverseIndex() {
    if (row_ == top_) {
      ScrollDown(1);
    } else if (row_ > 0) {
      --row_;
    }
  }

  void ScrollUp(int count) {
    for (; count > 0; --count) {
      // Copies from the top downwards so that each row is read before it is overwritten;
      // ScrollDown has to go the other way for the same reason.
      for (int row = top_; row < bottom_; ++row) CopyRow(row + 1, row);
      ClearRow(bottom_, 0);
    }
  }

  void ScrollDown(int count) {
    for (; count > 0; --count) {
      for (int row = bottom_; row > top_; --row) CopyRow(row - 1, row);
      ClearRow(top_, 0);
    }
  }

  void CopyRow(int from, int to) {
    for (int column = 0; column < columns_; ++column) Cell(to, column) = Cell(from, column);
  }

  void ClearRow(int row, int from) {
    for (int column = from; column < columns_; ++column) Cell(row, column) = Blank();
  }

  size_t Text(std::string_view bytes, size_t i) {
    auto lead = static_cast<unsigned char>(bytes[i]);
    int size = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // Keeps the payload bits of the UTF-8 lead byte; each continuation byte then adds six. For E2
    // 94 80 the size is 3, the mask 0x0F leaves 2, and the steps give 0x94 and then 0x2500.
    char32_t ch = size == 1 ? lead : lead & (0xFF >> (size + 1));
    for (int k = 1; k < size && i + static_cast<size_t>(k) < bytes.size(); ++k) {
      ch = (ch << 6) | (static_cast<unsigned char>(bytes[i + static_cast<size_t>(k)]) & 0x3F);
    }
    Put(ch);
    return i + static_cast<size_t>(size);
  }

  // Filling the last column leaves the cursor there and only notes the wrap. With 80 columns the
  // 80th character keeps column_ at 79, and the 81st first moves to column 0 of the next row,
  // scrolling if that row was the bottom margin.
  void Put(char32_t ch) {
    if (wrap_pending_) {
      wrap_pending_ = false;
      column_ = 0;
      LineFeed();
    }
    AnsiCell cell = pen_;
    cell.ch = ch;
    Cell(row_, column_) = cell;
    last_ = ch;
    if (column_ == columns_ - 1) {
      wrap_pending_ = true;
    } else {
      ++column_;
    }
  }

  // Takes the index just after the ESC byte and returns the index of the first byte after the
  // sequence, or the end of the bytes when the sequence is cut short.
  size_t Escape(std::string_view bytes, size_t i) {
    if (i >= bytes.size()) return i;
    const char kind = bytes[i];
    if (kind == 'M') {
      wrap_pending_ = false;
      ReverseIndex();
      return i + 1;
    }
    if (kind == '(') return i + 2;  // character set: B, the usual one
    if (kind != '[') {
      unknown_ += std::string("ESC ") + kind;
      return i + 1;
    }
    ++i;
    bool is_private = i < bytes.size() && bytes[i] == '?';
    if (is_private) ++i;
    // -1 marks a parameter left out. There is always at least one entry, so a bare "CSI m" reaches
    // Sgr as one omitted value and resets the pen.
    std::vector<int> params(1, -1);
    for (; i < bytes.size(); ++i) {
      char c = bytes[i];
      if (c >= '0' && c <= '9') {
        // The first digit replaces the -1 and later ones shift it: "12" goes from -1 to 1 to 12.
        params.back() = (params.back() < 0 ? 0 : params.back() * 10) + (c - '0');
      } else if (c == ';') {
        params.push_back(-1);
      } else {
        Csi(c, params, is_private);
        return i + 1;
      }
    }
    return i;
  }

  // Zero counts as omitted, so "CSI 0 C" moves one column, just as "CSI C" does.
  static int Param(const std::vector<int>& params, size_t index, int fallback) {
    return index < params.size() && params[index] > 0 ? params[index] : fallback;
  }

  void Csi(char final, const std::vector<int>& params, bool is_private) {
    // Colour changes, mode switches and repeats must keep a pending wrap: a new colour sent
    // between the 80th and 81st characters would otherwise make the 81st overwrite the 80th.
    if (final != 'm' && final != 'h' && final != 'l' && final != 'b') wrap_pending_ = false;
    const int n = Param(params, 0, 1);
    switch (final) {
      case 'H':
        row_ = Param(params, 0, 1) - 1;
        column_ = Param(params, 1, 1) - 1;
        break;
      case 'G':
        column_ = n - 1;
        break;
      case 'd':
        row_ = n - 1;
        break;
      case 'A':  // stops at the top margin when it starts below it
        row_ = std::max(row_ - n, row_ >= top_ ? top_ : 0);
        break;
      case 'B':  // stops at the bottom margin when it starts above it
        row_ = std::min(row_ + n, row_ <= bottom_ ? bottom_ : rows_ - 1);
        break;
      case 'C':
        column_ = std::min(column_ + n, columns_ - 1);
        break;
      case 'D':
        column_ = std::max(column_ - n, 0);
        break;
      case 'r':
        top_ = Param(params, 0, 1) - 1;
        bottom_ = Param(params, 1, rows_) - 1;
        // Setting the margins also homes the cursor, so a writer has to position it again
        // afterwards.
        row_ = column_ = 0;
        break;
      case 'K':
        ClearRow(row_, column_);
        break;
      case 'J':
        ClearRow(row_, column_);
        for (int row = row_ + 1; row < rows_; ++row) ClearRow(row, 0);
        break;
      case 'S':
        ScrollUp(n);
        break;
      case 'T':
        ScrollDown(n);
        break;
      case 'b':
        for (int k = 0; k < n; ++k) Put(last_);
        break;
      case 'm':
        Sgr(params);
        break;
      case 'h':
      case 'l':
        // Only private mode 25 has an effect; other modes are accepted without being added to
        // unknown_.
        if (is_private && Param(params, 0, 0) == 25) cursor_visible_ = final == 'h';
        break;
      default:
        unknown_ += std::string("CSI ") + final;
    }
  }

  // Codes apply from left to right on top of the current pen, so "1;0;4" ends with underline
  // alone.
  void Sgr(const std::vector<int>& params) {
    for (size_t k = 0; k < params.size(); ++k) {
      int p = params[k] < 0 ? 0 : params[k];
      if (p == 0) pen_ = AnsiCell{};
      if (p == 1) pen_.bold = true;
      if (p == 4) pen_.underline = true;
      if (p == 5) pen_.blink = true;
      if (p == 7) pen_.reverse = true;
      if (p >= 30 && p <= 37) pen_.fg = p - 30;
      if (p == 39) pen_.fg = -1;
      if (p >= 40 && p <= 47) pen_.bg = p - 40;
      if (p == 49) pen_.bg = -1;
      // The bright colours follow the eight normal ones: 91 becomes 9, and 101 likewise for the
      // background.
      if (p >= 90 && p <= 97) pen_.fg = p - 90 + 8;
      if (p >= 100 && p <= 107) pen_.bg = p - 100 + 8;
      if ((p == 38 || p == 48) && k + 2 < params.size() && params[k + 1] == 5) {
        (p == 38 ? pen_.fg : pen_.bg) = params[k + 2];
        // Steps over the arguments, which would otherwise be read as codes of their own: the 1 in
        // "38;5;1" would turn on bold.
        k += 2;
      } else if ((p == 38 || p == 48) && k + 4 < params.size() && params[k + 1] == 2) {
        (p == 38 ? pen_.fg : pen_.bg) =
            0x1000000 | params[k + 2] << 16 | params[k + 3] << 8 | params[k + 4];
        k += 4;
      }
    }
  }

  int rows_, columns_;
  bool bce_;
  std::vector<AnsiCell> cells_;
  int row_ = 0, column_ = 0;
  // Margins of the scrolling region, counted from 0 and both inclusive.
  int top_ = 0, bottom_;
  bool wrap_pending_ = false;
  bool cursor_visible_ = true;
  // Colours and attributes for the next character; Put replaces its ch.
  AnsiCell pen_;
  char32_t last_ = U' ';
  std::string unknown_;
};

}  // namespace support
