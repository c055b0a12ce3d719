// Fuzz target for the book compiler: arbitrary bytes are read as a book
// source. Whatever the source, compiling must not crash or read out of
// bounds; and when it gives an image, the image must hold every invariant
// and every stored line must decode, through the viewer's own decoder, to
// the text of its source line; and the source "makebook source" writes of
// the image must compile back to the same image. A broken promise aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "makebook/formats/decompile.h"
#include "makebook/image/image.h"
#include "makebook/source/source.h"
#include "manuscript/line_decoding.h"
#include "manuscript/manuscript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  const makebook::Compilation compiled = makebook::CompileBook(source);
  if (compiled.block.empty()) return 0;
  if (!manuscript::Validate(compiled.block).empty()) std::abort();
  const makebook::Book book = makebook::ParseBook(source).book;
  manuscript::Manuscript m = manuscript::Open(compiled.block);
  if (manuscript::LineCount(m) != book.lines.size()) std::abort();
  for (size_t k = 1; k <= book.lines.size(); ++k) {
    const std::string text = book.lines[k - 1].text.substr(0, 255);
    if (manuscript::LineText(m, static_cast<uint16_t>(k), true) != text) std::abort();
  }
  const makebook::Decompiled back = makebook::DecompileBlock(compiled.block);
  if (!back.warnings.empty()) std::abort();
  if (makebook::CompileBook(back.source).block != compiled.block) std::abort();
  return 0;
}
