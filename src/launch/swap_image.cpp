/*
 * Turns a viewer's state into a flat run of bytes and back. Transfer names the fields once and
 * runs with either ImageWriter or ImageReader, so both directions share one layout: the book's
 * block first, then the fields. RestoreImage compares that block with the viewer's own, reads the
 * rest into a copy of the state, and assigns the copy to the viewer only when the whole image has
 * been read without failure.
 */
#include "launch/swap_image.h"

#include <algorithm>
#include <string>

namespace launch {
namespace {

// Its methods take non-const references only to match ImageReader, so that Transfer can call
// either; nothing passed in is changed.
class ImageWriter {
 public:
  explicit ImageWriter(std::vector<uint8_t>& out) : out_(out) {}
  void Byte(uint8_t& b) { out_.push_back(b); }
  void Word(uint16_t& w) {
    // Low byte first: 0x1234 is stored as 34 12.
    out_.push_back(static_cast<uint8_t>(w));
    out_.push_back(static_cast<uint8_t>(w >> 8));
  }
  void Flag(bool& f) { out_.push_back(f ? 1 : 0); }
  void Text(std::string& text) {
    // The length prefix has 16 bits, so a longer text is cut to 65,535 bytes and the prefix still
    // agrees with what follows.
    uint16_t size = static_cast<uint16_t>(std::min<size_t>(text.size(), 0xFFFF));
    Word(size);
    out_.insert(out_.end(), text.begin(), text.begin() + size);
  }

 private:
  std::vector<uint8_t>& out_;
};

// A failure sticks: once good_ is false, each later Need fails too, so Transfer runs on without
// checks and one look at Good at the end is enough.
class ImageReader {
 public:
  explicit ImageReader(std::span<const uint8_t> in) : in_(in) {}
  bool Good() const { return good_; }
  bool AtEnd() const { return at_ == in_.size(); }
  void Byte(uint8_t& b) {
    if (Need(1)) b = in_[at_++];
  }
  void Word(uint16_t& w) {
    if (!Need(2)) return;
    w = static_cast<uint16_t>(in_[at_] | in_[at_ + 1] << 8);
    at_ += 2;
  }
  void Flag(bool& f) {
    uint8_t b = 0;
    Byte(b);
    // A byte other than 0 or 1 fails the image.
    good_ = good_ && b <= 1;
    f = b == 1;
  }
  void Text(std::string& text) {
    uint16_t size = 0;
    Word(size);
    if (!Need(size)) return;
    text.assign(in_.begin() + static_cast<long>(at_), in_.begin() + static_cast<long>(at_ + size));
    at_ += size;
  }
  // The next bytes equal expected.
  void Same(std::span<const uint8_t> expected) {
    if (Need(expected.size()))
      good_ = std::equal(expected.begin(), expected.end(), in_.begin() + static_cast<long>(at_));
    at_ += good_ ? expected.size() : 0;
  }

 private:
  bool Need(size_t n) {
    // at_ never passes the size of in_, so the subtraction cannot wrap.
    good_ = good_ && in_.size() - at_ >= n;
    return good_;
  }
  std::span<const uint8_t> in_;
  size_t at_ = 0;
  bool good_ = true;
};

// Every part of the state that an image holds, in its order, written or read.
struct State {
  manuscript::Manuscript book;
  viewer::ViewerState view;
  search::SearchState search;
  output::OutputState output;
};

// The order of these calls is the layout of the image; a field added here is both saved and
// restored.
template <class Io>
void Transfer(Io& io, State& s) {
  io.Byte(s.book.colour_scheme);
  io.Byte(s.book.menu_style);
  for (std::string& name : s.book.section_names) io.Text(name);
  viewer::ViewerState& st = s.view;
  for (uint8_t* b : {&st.ScreenRows, &st.DisplayClass, &st.SavedAttr, &st.NormalAttr, &st.BoldAttr,
                     &st.ItalicAttr, &st.UnderlineAttr, &st.BarAttr, &st.PromptAttr,
                     &st.HighlightAttr, &st.SideScroll})
    io.Byte(*b);
  for (uint16_t* w : {&st.LineCount, &st.TopLine, &st.OutputRange.first, &st.OutputRange.last})
    io.Word(*w);
  io.Text(st.MarginText);
  search::SearchState& se = s.search;
  io.Text(se.SearchText);
  io.Text(se.SearchKey);
  io.Flag(se.GlobalSearch);
  io.Flag(se.EnterRepeats);
  io.Word(se.ResumeLine);
  io.Byte(se.MenuSelection);
  io.Byte(se.NameWidth);
  output::OutputState& out = s.output;
  io.Text(out.LastFileName);
  io.Flag(out.Codes.hp);
  for (std::string* code :
       {&out.Codes.bold_on, &out.Codes.bold_off, &out.Codes.italic_on, &out.Codes.italic_off,
        &out.Codes.underline_on, &out.Codes.underline_off})
    io.Text(*code);
  // Word takes only unsigned values: a length of -1 travels as 0xFFFF and is turned back into -1
  // below.
  uint16_t page_length = static_cast<uint16_t>(out.PageLength);
  io.Word(page_length);
  out.PageLength = static_cast<int16_t>(page_length);
  io.Flag(out.AltLineDrawing);
  io.Flag(out.ContinueAnswer);
}

}  // namespace

std::vector<uint8_t> SaveImage(const viewer::Viewer& v) {
  std::vector<uint8_t> image(v.book.block.begin(), v.book.block.end());
  State state{v.book, v.state, v.search, v.output};
  ImageWriter writer(image);
  Transfer(writer, state);
  return image;
}

bool RestoreImage(viewer::Viewer& v, std::span<const uint8_t> image) {
  ImageReader reader(image);
  reader.Same(v.book.block);
  // Starts from the current state, so whatever Transfer does not name keeps its value.
  State state{v.book, v.state, v.search, v.output};
  Transfer(reader, state);
  if (!reader.Good() || !reader.AtEnd()) return false;
  v.book = state.book;
  v.state = state.view;
  v.search = state.search;
  v.output = state.output;
  return true;
}

}  // namespace launch
