#include "platform/output/cups_printer.h"

#include <cups/cups.h>

#include <cstddef>
#include <cstring>
#include <utility>

namespace platform {
namespace {

constexpr std::size_t kChunk = 8192;
constexpr const char* kJobTitle = "book";
constexpr const char* kStoppedState = "5";  // IPP printer-state "stopped"

bool OptionIs(const cups_dest_t& dest, const char* option, const char* value) {
  const char* found = cupsGetOption(option, dest.num_options, dest.options);
  return found != nullptr && std::strcmp(found, value) == 0;
}

// The destination's queue name, or "" when there is no such destination.
std::string QueueOf(const std::string& name, bool* ready) {
  cups_dest_t* dest =
      cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.empty() ? nullptr : name.c_str(), nullptr);
  if (dest == nullptr) return {};
  std::string queue = dest->name;
  if (ready != nullptr) {
    *ready = !OptionIs(*dest, "printer-state", kStoppedState) &&
             OptionIs(*dest, "printer-is-accepting-jobs", "true");
  }
  cupsFreeDests(1, dest);
  return queue;
}

}  // namespace

CupsPrinter::CupsPrinter(std::string name) : name_(std::move(name)) {}

CupsPrinter::~CupsPrinter() {
  if (job_ != 0) EndJob();
}

bool CupsPrinter::IsReady() {
  bool ready = false;
  return !QueueOf(name_, &ready).empty() && ready;
}

void CupsPrinter::BeginJob() {
  pending_.clear();
  queue_ = QueueOf(name_, nullptr);
  job_ =
      queue_.empty() ? 0 : cupsCreateJob(CUPS_HTTP_DEFAULT, queue_.c_str(), kJobTitle, 0, nullptr);
  if (job_ == 0) return;
  if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue_.c_str(), job_, kJobTitle, CUPS_FORMAT_RAW, 1) !=
      HTTP_STATUS_CONTINUE) {
    cupsCancelJob2(CUPS_HTTP_DEFAULT, queue_.c_str(), job_, 0);
    job_ = 0;
  }
}

void CupsPrinter::Write(std::string_view bytes) {
  if (job_ == 0) return;
  pending_ += bytes;
  if (pending_.size() >= kChunk) WriteOut();
}

void CupsPrinter::EndJob() {
  if (job_ == 0) return;
  WriteOut();
  cupsFinishDocument(CUPS_HTTP_DEFAULT, queue_.c_str());
  job_ = 0;
}

void CupsPrinter::WriteOut() {
  if (!pending_.empty()) cupsWriteRequestData(CUPS_HTTP_DEFAULT, pending_.data(), pending_.size());
  pending_.clear();
}

}  // namespace platform
