// The crash record an earlier run left behind. Whatever the file: what is read holds no line
// break and, written again in the recorder's layout, reads back the same; and a record of any
// reason, frames and last log lines, laid out as the recorder writes it, reads back as that
// record, whatever those log lines say.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/CrashRecorder.h"

using platform::CrashRecord;
using platform::CrashRecorder;

namespace {

// The recorder's layout: the reason line, the frames, the log lines, the end line.
std::string Layout(const CrashRecord& r) {
  std::string out = "reason: " + r.reason + "\nbacktrace:\n";
  for (const auto& f : r.backtrace) out += f + "\n";
  out += "log:\n";
  for (const auto& l : r.log) out += l + "\n";
  return out + "end\n";
}

bool Same(const CrashRecord& a, const CrashRecord& b) {
  return a.reason == b.reason && a.backtrace == b.backtrace && a.log == b.log;
}

bool OneLine(const std::string& s) { return s.find('\n') == std::string::npos; }

// A record as a crashing run gives it, made from the input's lines: the first is the reason,
// those up to an empty line name the frames (as "file(+offset) [address]"), and the rest are
// the last log lines, kept as the recorder keeps them (the last sixteen, each one line of at
// most 239 bytes, empty ones left out).
CrashRecord FromLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  CrashRecord r;
  std::size_t i = 0;
  if (i < lines.size()) r.reason = lines[i++];
  for (; i < lines.size() && !lines[i].empty(); ++i) r.backtrace.push_back(lines[i] + "(+0x1f) [0x5581]");
  for (; i < lines.size(); ++i) {
    std::string l = lines[i].substr(0, 239);
    std::replace(l.begin(), l.end(), '\r', ' ');
    if (!l.empty()) r.log.push_back(l);
  }
  if (r.log.size() > 16) r.log.erase(r.log.begin(), r.log.end() - 16);
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  const CrashRecord read = CrashRecorder::Parse(text);
  fuzz::Check(OneLine(read.reason) && std::all_of(read.backtrace.begin(), read.backtrace.end(), OneLine) &&
                  std::all_of(read.log.begin(), read.log.end(), OneLine),
              "what is read holds no line break");
  fuzz::Check(Same(CrashRecorder::Parse(Layout(read)), read), "a record read, written again, reads back the same");

  const CrashRecord made = FromLines(text);
  fuzz::Check(Same(CrashRecorder::Parse(Layout(made)), made), "a record as the recorder writes it reads back as written");
  return 0;
}
