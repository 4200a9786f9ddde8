#include "process_test_support.h"

#include <tlhelp32.h>

#include <stdexcept>

namespace tandu::test {
namespace {

constexpr wchar_t kClientClass[] = L"fMain";
constexpr DWORD kStartLimitMs = 15000;

HWND FindWindowOfProcess(const wchar_t* windowClass, DWORD processId) {
  for (HWND w = FindWindowExW(nullptr, nullptr, windowClass, nullptr); w;
       w = FindWindowExW(nullptr, w, windowClass, nullptr)) {
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    if (owner == processId) return w;
  }
  return nullptr;
}

// Copies the stand-in to path (a copy already there is kept with keepExisting) and writes the
// flag file of its behaviour beside it.
void PlaceStandinAt(const std::wstring& path, Standin behaviour, bool keepExisting) {
  // With keepExisting a copy already there is not overwritten, which would fail while a process
  // runs from it. The flag file is still written.
  const bool kept = keepExisting && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  if (!kept && !CopyFileW((ExeDir() + L"Lumo.exe").c_str(), path.c_str(), FALSE)) {
    throw std::runtime_error("cannot copy Lumo.exe to " + Narrow(path));
  }
  if (behaviour == Standin::IgnoresClose) WriteFileBytes(path + L".ignore-close", "");
  if (behaviour == Standin::Hangs) WriteFileBytes(path + L".hang", "");
}

}  // namespace

std::wstring PlaceStandinClient(const ScratchDir& dir, const std::wstring& exeName, Standin behaviour) {
  const std::wstring path = dir / exeName;
  PlaceStandinAt(path, behaviour, false);
  return path;
}

int CountProcesses(const std::wstring& exeName) {
  win::Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  int count = 0;
  PROCESSENTRY32W entry{};
  // Process32FirstW fails unless the structure's size is set beforehand.
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more; more = Process32NextW(snapshot.Get(), &entry)) {
    if (lstrcmpiW(entry.szExeFile, exeName.c_str()) == 0) ++count;
  }
  return count;
}

RunningStandin::RunningStandin(const std::wstring& exeName, Standin behaviour) {
  dir_.emplace(L"tandu-standin");
  path_ = PlaceStandinClient(*dir_, exeName, behaviour);
  Start();
}

// dir_ stays empty here, so no scratch folder is created or removed for a copy at a given path.
RunningStandin::RunningStandin(const AtPath& at, Standin behaviour) : path_(at.path) {
  PlaceStandinAt(path_, behaviour, true);
  Start();
}

void RunningStandin::Start() {
  process_ = StartProcess(Quoted(path_));
  if (!process_) throw std::runtime_error("cannot start the stand-in client");
  const DWORD start = GetTickCount();
  while (!(window_ = FindWindowOfProcess(kClientClass, process_.id))) {
    // Ended(50) is both the pause between two looks and the check for a process that quit early,
    // which ends the wait before the 15 s limit.
    if (GetTickCount() - start > kStartLimitMs || Ended(50)) throw std::runtime_error("the stand-in shows no window");
  }
}

RunningStandin::~RunningStandin() {
  process_.Terminate();  // its folder can only go once it has ended
}

bool RunningStandin::Ended(DWORD waitMs) const { return process_.Ended(waitMs); }

MessageWindow::MessageWindow(Handler handler) : handler_(std::move(handler)) {
  // The static initialiser registers the class once per process, and later windows reuse its name.
  static const wchar_t* const kClass = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &MessageWindow::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TanduTestMessageWindow";
    RegisterClassW(&wc);
    return wc.lpszClassName;
  }();
  window_ = CreateWindowExW(0, kClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), this);
  if (!window_) throw std::runtime_error("cannot create a message window");
}

// Windows lets only the creating thread destroy a window, so the object must be destroyed on the
// thread that made it.
MessageWindow::~MessageWindow() { DestroyWindow(window_); }

LRESULT CALLBACK MessageWindow::Proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    // WM_NCCREATE carries the object passed to CreateWindowExW; storing it on the window makes it
    // available to later messages.
    SetWindowLongPtrW(wnd, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
  }
  auto* self = reinterpret_cast<MessageWindow*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
  // Only WM_TIMER and messages from WM_USER upwards reach the handler. Its return type is void, so
  // the sender gets the result of DefWindowProcW. self is null for messages that arrive before
  // WM_NCCREATE.
  if (self && msg >= WM_USER) self->handler_(wnd, msg, wp, lp);
  if (self && msg == WM_TIMER) self->handler_(wnd, msg, wp, lp);
  return DefWindowProcW(wnd, msg, wp, lp);
}

}  // namespace tandu::test
