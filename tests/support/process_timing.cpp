#include "process_timing.h"

#include <windows.h>

#include <chrono>

namespace tandu::test {

double TimeProcess(const std::wstring& commandLine) {
  using Clock = std::chrono::steady_clock;
  std::wstring cmd = commandLine;
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  const auto start = Clock::now();
  if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
  WaitForSingleObject(pi.hProcess, INFINITE);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return seconds;
}

double TimeSevenZipExtract(const std::wstring& sevenZip, const std::wstring& archive, const std::wstring& out) {
  return TimeProcess(L"\"" + sevenZip + L"\" x -y -bso0 -bsp0 -o\"" + out + L"\" \"" + archive + L"\"");
}

}  // namespace tandu::test
