// bench_start RUNS PROGRAM-A PROGRAM-B: starts each program RUNS times, alternating, and
// measures the time from CreateProcess to its first visible top-level window; prints both
// medians in milliseconds and their ratio (A / B). Each started process is ended afterwards.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "process_runner.h"

namespace {

struct Search {
  DWORD pid;
  bool found;
};

BOOL CALLBACK FindVisible(HWND wnd, LPARAM p) {
  auto* s = reinterpret_cast<Search*>(p);
  DWORD pid = 0;
  GetWindowThreadProcessId(wnd, &pid);
  if (pid == s->pid && IsWindowVisible(wnd)) {
    s->found = true;
    return FALSE;
  }
  return TRUE;
}

// Milliseconds to the first visible window, or -1 when none showed within 30 s.
double TimeToWindow(const std::wstring& program) {
  LARGE_INTEGER freq, start, now;
  QueryPerformanceFrequency(&freq);
  QueryPerformanceCounter(&start);
  const tandu::test::StartedProcess process = tandu::test::StartProcess(tandu::test::Quoted(program));
  if (!process) return -1;
  double ms = -1;
  for (;;) {
    Search s{process.id, false};
    EnumWindows(FindVisible, reinterpret_cast<LPARAM>(&s));
    QueryPerformanceCounter(&now);
    double elapsed = double(now.QuadPart - start.QuadPart) * 1000.0 / double(freq.QuadPart);
    if (s.found) {
      ms = elapsed;
      break;
    }
    if (elapsed > 30000 || process.Ended()) break;
    Sleep(1);
  }
  process.Terminate(10000);
  return ms;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1 : (v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: bench_start RUNS PROGRAM-A PROGRAM-B\n");
    return 2;
  }
  const int runs = std::max(1, _wtoi(argv[1]));
  std::vector<double> a, b;
  for (int i = 0; i < runs; ++i) {
    double ta = TimeToWindow(argv[2]);
    double tb = TimeToWindow(argv[3]);
    if (ta < 0 || tb < 0) {
      std::fprintf(stderr, "run %d: a program showed no window\n", i + 1);
      return 1;
    }
    a.push_back(ta);
    b.push_back(tb);
    std::printf("run %2d: %8.1f ms  %8.1f ms\n", i + 1, ta, tb);
  }
  const double ma = Median(a), mb = Median(b);
  std::printf("median: %8.1f ms  %8.1f ms  ratio %.2f\n", ma, mb, ma / mb);
  return 0;
}
