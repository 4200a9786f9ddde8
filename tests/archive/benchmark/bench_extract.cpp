// Benchmark of the installer's extraction pattern against 7-Zip's own program.
//   bench_extract prepare DIR COUNT           writes COUNT payload-like files into DIR
//   bench_extract run ARCHIVE LIBRARY 7Z.EXE WORKDIR
// "run" extracts every file item the installer's way (a new component per item:
// GetIndexByFilename, then Extract of that one item), then the whole archive with one
// component, then runs "7z.exe x" on the archive, and prints the times and their ratios.
#include "archive/seven_zip.h"
#include "process_runner.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

using namespace tandu;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Files of 4 KiB to a few hundred KiB and a few of some MiB, part random, part text, so they
// compress roughly like executables and resources.
int Prepare(const std::wstring& dir, int count) {
  ::CreateDirectoryW(dir.c_str(), nullptr);
  static const char* const kWords[] = {"tandu ",  "sync ",   "folder ", "client ",
                                       "update ", "server ", "file ",   "install "};
  uint32_t seed = 20261216;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (int i = 0; i < count; ++i) {
    size_t size = 4096 + (static_cast<size_t>(i) * 7919 % 300) * 1024;
    if (i % 50 == 7) size = (2 + i % 3) * 1024 * 1024;
    std::string data;
    data.reserve(size);
    while (data.size() < size) {
      if ((next() >> 16) % 8 == 0) {
        for (int k = 0; k < 64; ++k) data.push_back(static_cast<char>(next() >> 24));
      } else {
        data += kWords[(next() >> 16) % 8];
      }
    }
    data.resize(size);
    const std::wstring sub = dir + L"\\" + (i % 4 == 0 ? L"bin" : i % 4 == 1 ? L"lib" : L"res");
    ::CreateDirectoryW(sub.c_str(), nullptr);
    const std::wstring name = sub + L"\\item" + std::to_wstring(i) + L".dat";
    HANDLE h = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    ::WriteFile(h, data.data(), static_cast<DWORD>(data.size()), &written, nullptr);
    ::CloseHandle(h);
  }
  return 0;
}

std::vector<std::wstring> FileItems(const std::wstring& archive, const std::wstring& library) {
  TSevenZipEx zip(library);
  zip.SetSZFileName(archive);
  std::vector<std::wstring> items;
  zip.OnListfile = [&](TSevenZipEx&, const std::wstring& path, int64_t, int64_t, int64_t, int64_t attributes, int64_t,
                       const std::wstring&, DateTime) {
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) items.push_back(path);
  };
  zip.List();
  return items;
}

// The installer's ExtractArchiveFile, once per item. False at the first failure.
bool ExtractPerItem(const std::wstring& archive, const std::wstring& library, const std::vector<std::wstring>& items,
                    const std::wstring& dir) {
  for (const std::wstring& item : items) {
    TSevenZipEx zip(library);
    zip.SetSZFileName(archive);
    zip.SetExtrBaseDir(dir);
    zip.SetExtractOptions(ExtractOverwrite);
    zip.Files().Clear();
    const int index = zip.GetIndexByFilename(item);
    if (index < 0) return false;
    zip.Files().AddString(std::to_wstring(index));
    if (zip.Extract(false, L"") != static_cast<int>(zip.Files().Count())) {
      fwprintf(stderr, L"failed: %ls (code %d)\n", item.c_str(), zip.ErrCode());
      return false;
    }
  }
  return true;
}

bool ExtractWhole(const std::wstring& archive, const std::wstring& library, const std::wstring& dir) {
  TSevenZipEx zip(library);
  zip.SetSZFileName(archive);
  zip.SetExtrBaseDir(dir);
  zip.SetExtractOptions(ExtractOverwrite);
  return zip.Extract() == 0;
}

bool RunSevenZip(const std::wstring& sevenZip, const std::wstring& archive, const std::wstring& dir) {
  return tandu::test::RunProcess(L"\"" + sevenZip + L"\" x -y -bso0 -bsp0 \"-o" + dir + L"\" \"" + archive + L"\"",
                                 INFINITE) == 0;
}

int Run(const std::wstring& archive, const std::wstring& library, const std::wstring& sevenZip,
        const std::wstring& work) {
  const std::vector<std::wstring> items = FileItems(archive, library);
  ::CreateDirectoryW(work.c_str(), nullptr);

  auto start = Clock::now();
  const bool perItemOk = ExtractPerItem(archive, library, items, work + L"\\per-item");
  const double perItem = Seconds(start);

  start = Clock::now();
  const bool wholeOk = ExtractWhole(archive, library, work + L"\\whole");
  const double whole = Seconds(start);

  start = Clock::now();
  const bool sevenZipOk = RunSevenZip(sevenZip, archive, work + L"\\7z");
  const double external = Seconds(start);

  wprintf(L"%ls: %zu files\n", archive.c_str(), items.size());
  wprintf(L"  component, one per item (installer): %8.2f s%ls\n", perItem, perItemOk ? L"" : L"  FAILED");
  wprintf(L"  component, whole archive at once:    %8.2f s%ls\n", whole, wholeOk ? L"" : L"  FAILED");
  wprintf(L"  7z.exe x (same library, same Wine):  %8.2f s%ls\n", external, sevenZipOk ? L"" : L"  FAILED");
  wprintf(L"  ratio per-item / 7z.exe: %.1f   whole / 7z.exe: %.2f\n", perItem / external, whole / external);
  return perItemOk && wholeOk && sevenZipOk ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  try {
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    if (mode == L"prepare" && argc == 4) return Prepare(argv[2], _wtoi(argv[3]));
    if (mode == L"run" && argc == 6) return Run(argv[2], argv[3], argv[4], argv[5]);
    fwprintf(stderr, L"usage: bench_extract prepare DIR COUNT | run ARCHIVE LIBRARY 7Z.EXE WORKDIR\n");
    return 2;
  } catch (const std::exception& e) {
    fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
}
