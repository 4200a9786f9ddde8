// Stand-in for the product's uninstaller: appends its command line (one line, UTF-8) to
// "<own path>.args" and exits with code 0 without showing a window.
#include <windows.h>

#include "command_line_record.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  tandu::standin::RecordCommandLine(tandu::standin::OwnPath());
  return 0;
}
