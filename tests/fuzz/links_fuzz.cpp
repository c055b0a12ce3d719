// Fuzz target for the link parser: an arbitrary line is read as an execute
// link and its arguments split as a start would split them. Besides any
// read outside the line or undefined behaviour, a finding is a result that
// breaks the link syntax: a name with a blank or a small letter, arguments
// with a leading blank, a program text that is not in the line, or a
// program named by a line without its ":" and closing "]".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "launch/launcher.h"
#include "launch/links.h"
#include "screen/writer.h"

namespace {

void Require(bool holds) {
  if (!holds) std::abort();
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  const launch::ExecLink link = launch::ParseExecLink(line);
  Require(link.name.find(' ') == std::string::npos);
  Require(Upper(link.name) == link.name);
  Require(link.arguments.empty() || link.arguments.front() != ' ');
  if (!link.name.empty() || !link.arguments.empty()) {
    const size_t colon = line.find(':', 2);
    Require(colon != std::string::npos && line.find(']', colon + 2) != std::string::npos);
    Require(Upper(line).find(link.name) != std::string::npos);
    Require(line.find(link.arguments) != std::string::npos);
    Require(link.name.find(']', 1) == std::string::npos);
    Require(link.arguments.find(']') == std::string::npos);
  }
  size_t characters = 0;
  for (const std::string& argument : launch::SplitArguments(link.arguments)) {
    Require(argument.find('"') == std::string::npos);
    characters += argument.size();
  }
  Require(characters <= link.arguments.size());
  return 0;
}
