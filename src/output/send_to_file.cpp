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
// and deleted too unless it is kept (a cancelled or cut-off file goes).
class FileBeingSent {
 public:
  FileBeingSent(platform::OutputFiles& files, std::string path,
                std::unique_ptr<platform::OutputFile> file)
      : files_(files), path_(std::move(path)), file_(std::move(file)) {}
  ~FileBeingSent() {
    if (!file_) return;
    file_->Close();
    files_.Delete(path_);
  }
  FileBeingSent(const FileBeingSent&) = delete;
  FileBeingSent& operator=(const FileBeingSent&) = delete;

  bool Write(std::string_view bytes) { return file_->Write(bytes); }
  // Closes the file and keeps it; false when it could not all be written.
  bool CloseAndKeep() { return std::exchange(file_, nullptr)->Close(); }
  void CloseAndDelete() {
    file_->Close();
    files_.Delete(path_);
    file_.reset();
  }

 private:
  platform::OutputFiles& files_;
  std::string path_;
  std::unique_ptr<platform::OutputFile> file_;
};

// " File already exists, Overwrite? (Y/N) Y ": true for Y or Enter.
bool MayOverwrite(viewer::Viewer& v) {
  const viewer::QuestionScope scope(v);
  const uint8_t key = viewer::AskOneKey(v, {.text = " File already exists, Overwrite? (Y/N) Y ",
                                            .attr = v.state.NormalAttr,
                                            .back = 2,
                                            .accepted = "\rYN\x1b"});
  return key == 'Y' || key == '\r';
}

// The file name the reader confirms, or nothing after Esc; LastFileName
// takes a confirmed name that is not empty.
std::optional<std::string> AskFileName(viewer::Viewer& v) {
  std::string name = viewer::PromptLine(v, "Filename to send to: ", v.output.LastFileName);
  if (viewer::RunIsOver(v) || v.state.LastPromptKey == platform::keys::kEsc) return std::nullopt;
  if (name.size() > kFileNameMost) name.resize(kFileNameMost);
  if (!name.empty()) v.output.LastFileName = name;
  return name;
}

enum class Sent { kDone, kCancelled, kWriteError, kRunOver };

// Every line of the range after the two empty lines; Esc between lines
// cancels.
Sent SendLines(viewer::Viewer& v, FileBeingSent& file) {
  if (!file.Write(kFileStart)) return Sent::kWriteError;
  const manuscript::LineRange range = v.state.OutputRange;
  for (int n = range.first; n <= range.last; ++n) {
    const std::optional<std::string> line =
        FileLine(v.book, v.state.MarginText, static_cast<uint16_t>(n));
    if (!line) continue;
    const bool written = file.Write(*line);
    if (screen::PollKey(v.screen) == platform::keys::kEsc) return Sent::kCancelled;
    if (viewer::RunIsOver(v)) return Sent::kRunOver;
    if (!written) return Sent::kWriteError;
  }
  return Sent::kDone;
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

void SendToFile(viewer::Viewer& v) {
  if (!AskOutputRange(v)) return;
  const std::optional<std::string> name = AskFileName(v);
  if (!name) return;
  platform::OutputFiles& files = v.os.output_files;
  if (!name->empty() && files.Exists(*name) && (!MayOverwrite(v) || viewer::RunIsOver(v))) return;
  std::unique_ptr<platform::OutputFile> created = name->empty() ? nullptr : files.Create(*name);
  if (!created) {
    viewer::WaitEscMessage(v, "Cannot create " + *name);
    return;
  }
  FileBeingSent file(files, *name, std::move(created));
  screen::WriteAt(v.screen, 1, v.state.ScreenRows, v.state.PromptAttr,
                  " . . . sending text to " + screen::UpperString(*name) + " ");
  const Sent sent = SendLines(v, file);
  if (sent == Sent::kRunOver) return;
  if (sent == Sent::kCancelled) {
    file.CloseAndDelete();
    viewer::DrawTitleAndStatus(v);
    viewer::RedrawPage(v);
    return;
  }
  if (!file.CloseAndKeep() || sent == Sent::kWriteError) {
    viewer::WaitEscMessage(v, "File write error");
    return;
  }
  viewer::DrawTitleAndStatus(v);
}

}  // namespace output
