#include "output/send_to_file.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "manuscript/manuscript.h"
#include "output/output_range.h"
#include "screen/keys.h"
#include "screen/writer.h"
#include "viewer/dialog.h"
#include "viewer/page.h"
#include "viewer/startup.h"
#include "viewer/status.h"

namespace output {
namespace {

// The file while the text is sent: closed on every way out of the command,
// and discarded unless it is kept (a cancelled or cut-off send leaves no
// file of its own behind; see OutputFile::Discard).
class FileBeingSent {
 public:
  explicit FileBeingSent(std::unique_ptr<platform::OutputFile> file) : file_(std::move(file)) {}
  ~FileBeingSent() {
    if (file_) file_->Discard();
  }
  FileBeingSent(const FileBeingSent&) = delete;
  FileBeingSent& operator=(const FileBeingSent&) = delete;

  bool Write(std::string_view bytes) { return file_->Write(bytes); }
  // A write waited for room and was stopped there (Esc, the end of the run).
  bool Stopped() const { return file_->Stopped(); }
  // Closes the file and keeps it; false when it could not all be written.
  bool CloseAndKeep() { return file_->Close(); }
  void Discard() { file_->Discard(); }

 private:
  std::unique_ptr<platform::OutputFile> file_;
};

// " File already exists, Overwrite? (Y/N) Y ": true for Y or Enter.
bool MayOverwrite(viewer::Viewer& v) {
  const viewer::QuestionScope scope(v);
  const uint8_t key = viewer::AskOneKey(v, {.text = " File already exists, Overwrite? (Y/N) Y ",
                                            .attr = v.state.PromptAttr,
                                            .back = 2,
                                            .accepted = "\rYN\x1b"});
  return key == 'Y' || key == '\r';
}

// The file name the reader confirms, or nothing after Esc or for a name
// longer than the system takes (told); LastFileName takes a confirmed name
// that is not empty. The field scrolls sideways to hold a whole path.
std::optional<std::string> AskFileName(viewer::Viewer& v, OutputState& st) {
  const viewer::PromptAnswer answer =
      viewer::PromptLine(v, "Filename to send to: ", st.LastFileName, {.most = kFileNameFieldMost});
  if (viewer::RunIsOver(v) || answer.Cancelled()) return std::nullopt;
  if (answer.text.size() > platform::kLongestPathName) {
    viewer::WaitEscMessage(
        v, "Filename longer than " + std::to_string(platform::kLongestPathName) + " characters");
    return std::nullopt;
  }
  if (!answer.text.empty()) st.LastFileName = answer.text;
  return answer.text;
}

enum class Sent { kDone, kCancelled, kWriteError, kRunOver };

// After a line is written: a write that waited for room and was stopped
// there cancels at once (by Esc, taken there; or by a quit, which stays for
// the key loop), without a look at the keys that would throw one away;
// else Esc read here cancels, and the end of the run comes before a failed
// write. Nothing while all goes well.
std::optional<Sent> AfterWrite(viewer::Viewer& v, const FileBeingSent& file, bool written) {
  if (file.Stopped()) return Sent::kCancelled;
  const bool esc = screen::PollKey(v.screen) == platform::keys::kEsc;
  if (viewer::RunIsOver(v)) return Sent::kRunOver;
  if (esc) return Sent::kCancelled;
  if (!written) return Sent::kWriteError;
  return std::nullopt;
}

// Every line of the range after the two empty lines, then the close; the
// keys are looked at after every line.
Sent SendLines(viewer::Viewer& v, FileBeingSent& file) {
  if (!file.Write(kFileStart)) return Sent::kWriteError;
  const manuscript::LineRange range = v.state.OutputRange;
  for (int n = range.first; n <= range.last; ++n) {
    const std::optional<std::string> line =
        FileLine(v.book, v.state.MarginText, static_cast<uint16_t>(n));
    if (!line) continue;
    if (const std::optional<Sent> end = AfterWrite(v, file, file.Write(*line))) return *end;
  }
  const bool closed = file.CloseAndKeep();
  if (file.Stopped()) return Sent::kCancelled;
  return closed ? Sent::kDone : Sent::kWriteError;
}

}  // namespace

std::string FileLineText(std::string_view decoded) {
  std::string out;
  out.reserve(decoded.size());
  for (const char c : decoded) {
    const auto b = static_cast<uint8_t>(c);
    if (b == manuscript::kUnderlineOn || b == manuscript::kBoldOn || b == manuscript::kItalicOn) {
      out += '<';
    } else if (b == manuscript::kUnderlineOff || b == manuscript::kBoldOff ||
               b == manuscript::kItalicOff) {
      out += '>';
    } else if (b == manuscript::kFormFeed) {
      out += ' ';
    } else if (b != manuscript::kPageBreakMark) {
      out += c;
    }
  }
  return out;
}

std::optional<std::string> FileLine(const manuscript::Manuscript& book, std::string_view margin,
                                    uint16_t n) {
  const std::optional<std::string> text = OutputLine(book, margin, n);
  if (!text) return std::nullopt;
  return FileLineText(*text) + "\r\n";
}

bool WriteWholeBook(const manuscript::Manuscript& book, platform::OutputFile& out) {
  const std::string margin = manuscript::MarginTextOf(book);
  bool written = out.Write(kFileStart);
  const uint16_t last = manuscript::LineCount(book);
  for (int n = 1; written && n <= last; ++n) {
    const std::optional<std::string> line = FileLine(book, margin, static_cast<uint16_t>(n));
    if (line) written = out.Write(*line);
  }
  return out.Close() && written;
}

void SendToFile(viewer::Viewer& v, OutputState& st) {
  if (!AskOutputRange(v)) return;
  const std::optional<std::string> name = AskFileName(v, st);
  if (!name) return;
  platform::OutputFiles& files = v.os.output_files;
  if (!name->empty() && files.Exists(*name) && (!MayOverwrite(v) || viewer::RunIsOver(v))) return;
  std::unique_ptr<platform::OutputFile> created = name->empty() ? nullptr : files.Create(*name);
  if (!created) {
    viewer::WaitEscMessage(
        v, viewer::AroundName("Cannot create ", *name, "", viewer::kEscMessageRoom));
    return;
  }
  FileBeingSent file(std::move(created));
  viewer::ShowOnBottomRow(
      v, v.state.PromptAttr,
      viewer::AroundName(" . . . sending text to ", screen::UpperString(*name), " "));
  switch (SendLines(v, file)) {
    case Sent::kRunOver:
      return;
    case Sent::kCancelled:
      file.Discard();
      viewer::DrawTitleAndStatus(v);
      viewer::RedrawPage(v);
      return;
    case Sent::kWriteError:
      file.CloseAndKeep();
      viewer::WaitEscMessage(v, "File write error");
      return;
    case Sent::kDone:
      viewer::DrawTitleAndStatus(v);
      return;
  }
}

}  // namespace output
