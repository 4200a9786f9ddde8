// Stand-in for the client program. It opens a top-level window of the client's class "fMain",
// appends its command line (one line, UTF-8) to "<own path>.args", and closes on WM_CLOSE,
// unless a file "<own path>.ignore-close" exists: then it ignores WM_CLOSE and must be terminated.
#include <windows.h>

#include <string>

namespace {

std::wstring OwnPath() {
  wchar_t buf[MAX_PATH * 2];
  DWORD n = GetModuleFileNameW(nullptr, buf, ARRAYSIZE(buf));
  return std::wstring(buf, n);
}

void RecordCommandLine(const std::wstring& ownPath) {
  // Only the arguments, without the program path.
  const wchar_t* cmd = GetCommandLineW();
  bool quoted = false;
  while (*cmd && (quoted || (*cmd != L' ' && *cmd != L'\t'))) {
    if (*cmd == L'"') quoted = !quoted;
    ++cmd;
  }
  while (*cmd == L' ' || *cmd == L'\t') ++cmd;
  std::wstring args(cmd);

  int len = WideCharToMultiByte(CP_UTF8, 0, args.c_str(), static_cast<int>(args.size()), nullptr, 0, nullptr, nullptr);
  std::string line(static_cast<size_t>(len), '\0');
  WideCharToMultiByte(CP_UTF8, 0, args.c_str(), static_cast<int>(args.size()), line.data(), len, nullptr, nullptr);
  line += "\r\n";

  HANDLE h = CreateFileW((ownPath + L".args").c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(h, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(h);
}

bool g_ignoreClose = false;

LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CLOSE:
      if (g_ignoreClose) return 0;
      DestroyWindow(wnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(wnd, msg, wp, lp);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE inst, HINSTANCE, LPWSTR, int) {
  const std::wstring ownPath = OwnPath();
  RecordCommandLine(ownPath);
  g_ignoreClose = GetFileAttributesW((ownPath + L".ignore-close").c_str()) != INVALID_FILE_ATTRIBUTES;

  WNDCLASSW wc{};
  wc.lpfnWndProc = WndProc;
  wc.hInstance = inst;
  wc.lpszClassName = L"fMain";
  RegisterClassW(&wc);
  CreateWindowExW(0, L"fMain", L"Tandu", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 320, 200, nullptr,
                  nullptr, inst, nullptr);

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
