#pragma once
// What the fuzz targets share: a failed property ends the run with a message libFuzzer keeps
// beside the input, a quiet log, and a private scratch folder on a memory file system when
// there is one (files written per input must not wear a disk or wait for it).
#include <string>
#include <string_view>

namespace fuzz {

// Aborts with `what` when `ok` is false: the input is a counterexample.
void Check(bool ok, std::string_view what);

// Silences the log's echo to standard error; call once.
void QuietLog();

// An empty folder of this process, made on first use.
const std::string& ScratchDir();
// Removes every file in the scratch folder.
void ClearScratch();

}  // namespace fuzz
