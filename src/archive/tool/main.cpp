// tandu-archive: a terminal tool over the archive component, for inspecting a payload and
// for tests. Results go to standard output, progress and errors to standard error.
// Exit codes: 0 success, 1 the operation failed (the component's message and code are
// printed), 2 usage error.
#include "archive/archive_errors.h"
#include "archive/item_properties.h"
#include "archive/seven_zip.h"
#include "tool_args.h"
#include "tool_create.h"
#include "tool_output.h"
#include "tool_selection.h"

#include <windows.h>

#include <atomic>
#include <exception>
#include <string>
#include <vector>

using namespace tandu;
using namespace tandu::tool;

namespace {

std::atomic<TSevenZipEx*> g_running{nullptr};

// Ctrl+C asks the running operation to stop instead of killing the process mid-file.
BOOL WINAPI OnConsoleControl(DWORD type) {
  TSevenZipEx* zip = g_running.load();
  if ((type == CTRL_C_EVENT || type == CTRL_BREAK_EVENT) && zip) {
    zip->Cancel();
    return TRUE;
  }
  return FALSE;
}

std::wstring ToolDir() {
  wchar_t path[MAX_PATH * 2];
  const DWORD n = ::GetModuleFileNameW(nullptr, path, ARRAYSIZE(path));
  std::wstring dir(path, n);
  return dir.substr(0, dir.find_last_of(L'\\') + 1);
}

void PrintItem(const std::wstring& path, int64_t size, int64_t packed, int64_t attributes, int64_t crc,
               const std::wstring& method, const std::wstring& modified) {
  Out(Shown(path) + L'\t' + std::to_wstring(size) + L'\t' + std::to_wstring(packed) + L'\t' + Hex8(attributes) + L'\t' +
      Hex8(crc) + L'\t' + Shown(method) + L'\t' + modified + L'\n');
}

int ListItems(TSevenZipEx& zip) {
  // The time is read from the open archive as stored (100 ns), not from the event's
  // date-time value, which holds less.
  zip.OnListfile = [](TSevenZipEx& self, const std::wstring& path, int64_t index, int64_t size, int64_t packed,
                      int64_t attributes, int64_t crc, const std::wstring& method, DateTime) {
    const auto stored = sevenzip::ItemFileTime(self.InArchive(), static_cast<uint32_t>(index), sevenzip::kpidMTime);
    PrintItem(path, size, packed, attributes, crc, method, stored ? FormatFileTime(*stored) : L"-");
  };
  const int count = zip.List();
  if (count < 0) return 1;
  Err(std::to_wstring(count) + L" items\n");
  return 0;
}

// A later volume of a set named alone is no archive by itself: says which file to name.
void HintFirstVolume(const std::wstring& file) {
  const size_t dot = file.find_last_of(L'.');
  if (dot == std::wstring::npos || file.size() - dot != 4) return;
  const std::wstring number = file.substr(dot + 1);
  if (number.find_first_not_of(L"0123456789") != std::wstring::npos || number == L"001") return;
  const std::wstring first = file.substr(0, dot) + L".001";
  if (::GetFileAttributesW(first.c_str()) == INVALID_FILE_ATTRIBUTES) return;
  Err(L"note: " + Shown(file) + L" is a later volume of a set; name its first volume: " + Shown(first) + L'\n');
}

// The archive's items as listed, for resolving a selection; false (reported) when the archive
// cannot be read.
bool ReadItems(TSevenZipEx& zip, std::vector<ListedItem>& items) {
  zip.OnListfile = [&](TSevenZipEx& self, const std::wstring& path, int64_t index, int64_t, int64_t, int64_t, int64_t,
                       const std::wstring&, DateTime) {
    const bool encrypted =
        sevenzip::ItemNumber(self.InArchive(), static_cast<uint32_t>(index), sevenzip::kpidEncrypted) != 0;
    items.push_back({path, encrypted});
  };
  const int count = zip.List();
  zip.OnListfile = nullptr;
  zip.Files().Clear();  // List leaves the paths there, where Extract reads its selection
  return count >= 0;
}

// Before anything is written: one encrypted file of the selection is tested, so a missing or
// wrong password ends the run with its message instead of leaving folders and empty files.
bool PasswordFits(TSevenZipEx& zip, const std::vector<ListedItem>& items, const std::vector<uint32_t>& selected) {
  for (uint32_t index : selected) {
    const ListedItem& item = items[index];
    if (!item.encrypted || item.path.empty() || item.path.back() == L'\\') continue;
    zip.Files().Clear();
    zip.Files().AddString(std::to_wstring(index));
    const int result = zip.Extract(true);
    zip.Files().Clear();
    return result >= 0;
  }
  return true;
}

// Extracts, or tests when `test`; progress lines name each item once.
int ExtractItems(TSevenZipEx& zip, const Arguments& args, bool test, const bool& failed) {
  std::vector<ListedItem> items;
  if (!ReadItems(zip, items)) return 1;
  std::vector<uint32_t> selected;
  std::wstring unknown;
  if (!args.items.empty() && !ResolveSelection(items, args.items, selected, unknown)) {
    PrintMessage(kErrNoSuchItem, SevenZipErrorMessage(kErrNoSuchItem), unknown);
    return 1;
  }
  if (!test) {
    std::vector<uint32_t> all;
    if (selected.empty())
      for (uint32_t i = 0; i < items.size(); ++i) all.push_back(i);
    if (!PasswordFits(zip, items, selected.empty() ? all : selected)) return 1;
  }
  std::wstring current;
  const wchar_t* verb = test ? L"Testing " : L"Extracting ";
  zip.OnExtractfile = [&](TSevenZipEx&, const std::wstring& name, int64_t size) {
    if (name == current || name.empty()) return;
    current = name;
    Err(verb + Shown(name) + L" (" + std::to_wstring(size) + L" bytes)\n");
  };
  zip.OnExtractOverwrite = [](TSevenZipEx&, const std::wstring& name, bool&) {
    Err(L"Skipped, exists: " + Shown(name) + L'\n');
  };
  // An empty folder is the current one (the component reads it so too).
  zip.SetExtrBaseDir(args.outputDir.empty() ? std::wstring(L".") : args.outputDir);
  zip.SetExtractOptions((args.noPath ? ExtractNoPath : 0u) | (args.overwrite ? ExtractOverwrite : 0u));
  for (uint32_t index : selected) zip.Files().AddString(std::to_wstring(index));
  const int result = zip.Extract(test, args.newName);
  if (result < -1) {
    Err(L"error: the 7-Zip library failed with " + Hex8(static_cast<uint32_t>(result)) + L'\n');
    return 1;
  }
  if (result < 0 || failed) return 1;
  Err(test ? L"Everything is Ok\n" : L"Done\n");
  return 0;
}

int Run(int argc, wchar_t** argv) {
  if (argc >= 2 && IsCreationCommand(argv[1])) return RunCreationCommand(argc, argv, (ToolDir() + L"7z.dll").c_str());
  Arguments args;
  std::wstring usageError;
  if (!ParseArguments(argc, argv, args, usageError)) {
    Err(L"tandu-archive: " + Shown(usageError) + L"\n" + kUsage + kCreationUsage);
    return 2;
  }
  TSevenZipEx zip(args.library.empty() ? ToolDir() + L"7zxa.dll" : args.library);
  zip.SetSZFileName(args.archive);
  zip.SetPassword(args.password);
  bool failed = false;
  zip.OnMessage = [&](TSevenZipEx&, int32_t code, const std::wstring& message, const std::wstring& file) {
    if (!IsNoticeCode(code)) failed = true;
    PrintMessage(code, message, file);
    if (code == kErrNotArchive) HintFirstVolume(file);
  };
  g_running = &zip;
  ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
  int status = 0;
  switch (args.command) {
    case Command::kList: status = ListItems(zip); break;
    case Command::kExtract: status = ExtractItems(zip, args, false, failed); break;
    case Command::kTest: status = ExtractItems(zip, args, true, failed); break;
  }
  g_running = nullptr;
  return status;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::string what = e.what();
    for (size_t at; (at = what.find("\r\n")) != std::string::npos;) what.erase(at, 1);
    Err(L"error: " + std::wstring(what.begin(), what.end()) + L'\n');
    return 1;
  }
}
