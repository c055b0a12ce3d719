#include "platform/output/cups_printer.h"

#include <cups/cups.h>
#include <dlfcn.h>

#include <cstddef>
#include <cstring>
#include <utility>

namespace platform {
namespace {

// libcups, loaded the first time a CUPS printer is used: with its own
// thirty-odd libraries (TLS, Kerberos, D-Bus, ...) it would otherwise be
// loaded and relocated at every start of every book program, which costs
// more than the rest of a start-up and about a megabyte of resident memory,
// for a reader who may never print. The functions keep the header's types.
struct Cups {
  decltype(&cupsGetOption) get_option = nullptr;
  decltype(&cupsGetNamedDest) get_named_dest = nullptr;
  decltype(&cupsFreeDests) free_dests = nullptr;
  decltype(&cupsCreateJob) create_job = nullptr;
  decltype(&cupsStartDocument) start_document = nullptr;
  decltype(&cupsCancelJob2) cancel_job = nullptr;
  decltype(&cupsFinishDocument) finish_document = nullptr;
  decltype(&cupsWriteRequestData) write_request_data = nullptr;
};

template <typename Function>
bool Find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

Cups LoadCups() {
  Cups cups;
  void* library = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return cups;
  Cups found;
  const bool all = Find(library, "cupsGetOption", found.get_option) &&
                   Find(library, "cupsGetNamedDest", found.get_named_dest) &&
                   Find(library, "cupsFreeDests", found.free_dests) &&
                   Find(library, "cupsCreateJob", found.create_job) &&
                   Find(library, "cupsStartDocument", found.start_document) &&
                   Find(library, "cupsCancelJob2", found.cancel_job) &&
                   Find(library, "cupsFinishDocument", found.finish_document) &&
                   Find(library, "cupsWriteRequestData", found.write_request_data);
  if (!all) {
    dlclose(library);
    return cups;
  }
  return found;  // the library stays loaded for the rest of the run
}

// Nothing (every function null) where libcups cannot be loaded: then no
// destination exists.
const Cups& Library() {
  static const Cups cups = LoadCups();
  return cups;
}

constexpr std::size_t kChunk = 8192;
constexpr const char* kJobTitle = "book";
constexpr const char* kStoppedState = "5";  // IPP printer-state "stopped"

bool OptionIs(const cups_dest_t& dest, const char* option, const char* value) {
  const char* found = Library().get_option(option, dest.num_options, dest.options);
  return found != nullptr && std::strcmp(found, value) == 0;
}

// The destination's queue name, or "" when there is no such destination.
std::string QueueOf(const std::string& name, bool* ready) {
  const Cups& cups = Library();
  if (cups.get_named_dest == nullptr) return {};
  cups_dest_t* dest =
      cups.get_named_dest(CUPS_HTTP_DEFAULT, name.empty() ? nullptr : name.c_str(), nullptr);
  if (dest == nullptr) return {};
  std::string queue = dest->name;
  if (ready != nullptr) {
    *ready = !OptionIs(*dest, "printer-state", kStoppedState) &&
             OptionIs(*dest, "printer-is-accepting-jobs", "true");
  }
  cups.free_dests(1, dest);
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
  const Cups& cups = Library();  // loaded, as the queue was found
  job_ = queue_.empty() ? 0
                        : cups.create_job(CUPS_HTTP_DEFAULT, queue_.c_str(), kJobTitle, 0, nullptr);
  if (job_ == 0) return;
  if (cups.start_document(CUPS_HTTP_DEFAULT, queue_.c_str(), job_, kJobTitle, CUPS_FORMAT_RAW, 1) !=
      HTTP_STATUS_CONTINUE) {
    cups.cancel_job(CUPS_HTTP_DEFAULT, queue_.c_str(), job_, 0);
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
  Library().finish_document(CUPS_HTTP_DEFAULT, queue_.c_str());
  job_ = 0;
}

void CupsPrinter::WriteOut() {
  if (!pending_.empty()) {
    Library().write_request_data(CUPS_HTTP_DEFAULT, pending_.data(), pending_.size());
  }
  pending_.clear();
}

}  // namespace platform
