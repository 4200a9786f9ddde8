/*
 * Measures a child process with the steady clock, which clock adjustments cannot disturb; the
 * creation of the process counts too.
 */
#include "process_timing.h"

#include <chrono>

#include "process_runner.h"

namespace tandu::test {

double TimeProcess(const std::wstring& commandLine) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const bool started = RunProgram(commandLine, INFINITE).started;
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return started ? seconds : -1;
}

double TimeSevenZipExtract(const std::wstring& sevenZip, const std::wstring& archive, const std::wstring& out) {
  // The output folder must follow -o without a space.
  return TimeProcess(Quoted(sevenZip) + L" x -y -bso0 -bsp0 -o" + Quoted(out) + L" " + Quoted(archive));
}

}  // namespace tandu::test
