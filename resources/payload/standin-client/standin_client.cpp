// Stand-in for the client program. It opens a top-level window of the client's class "fMain",
// appends its command line (one line, UTF-8) to "<own path>.args", and closes on WM_CLOSE,
// unless a file "<own path>.ignore-close" exists: then it ignores WM_CLOSE and must be terminated.
// With a file "<own path>.hang" it opens its window and then answers no message at all, as a
// hung program does.
#include <windows.h>

#include <string>

#include "command_line_record.h"

namespace {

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
  const std::wstring ownPath = tandu::standin::OwnPath();
  tandu::standin::RecordCommandLine(ownPath);
  g_ignoreClose = GetFileAttributesW((ownPath + L".ignore-close").c_str()) != INVALID_FILE_ATTRIBUTES;

  WNDCLASSW wc{};
  wc.lpfnWndProc = WndProc;
  wc.hInstance = inst;
  wc.lpszClassName = L"fMain";
  RegisterClassW(&wc);
  CreateWindowExW(0, L"fMain", L"Tandu", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 320, 200, nullptr,
                  nullptr, inst, nullptr);
  if (GetFileAttributesW((ownPath + L".hang").c_str()) != INVALID_FILE_ATTRIBUTES) {
    for (;;) Sleep(INFINITE);
  }

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
