// Timing other programs for the benchmarks (scripts/bench-*): a command line run to its end, and
// 7-Zip's own 7z.exe extracting an archive into a folder.
#pragma once

#include <string>

namespace tandu::test {

// Seconds from starting the command line (it begins with the program's quoted path) to its
// end; -1 when it cannot be started.
double TimeProcess(const std::wstring& commandLine);

// Seconds for "7z.exe x" of archive into out (overwriting, no output).
double TimeSevenZipExtract(const std::wstring& sevenZip, const std::wstring& archive, const std::wstring& out);

}  // namespace tandu::test
