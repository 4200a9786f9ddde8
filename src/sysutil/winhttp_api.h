// WinHTTP, loaded at run time from the System folder. The library is not one that the system
// protects, so it never appears in the program's import table: every call goes through this table.
#pragma once

#include <windows.h>
#include <winhttp.h>

#include "sysutil/unique_handle.h"

namespace tandu {

struct WinHttpApi {
  decltype(&::WinHttpCrackUrl) crackUrl;
  decltype(&::WinHttpOpen) open;
  decltype(&::WinHttpSetTimeouts) setTimeouts;
  decltype(&::WinHttpConnect) connect;
  decltype(&::WinHttpOpenRequest) openRequest;
  decltype(&::WinHttpSetOption) setOption;
  decltype(&::WinHttpSendRequest) sendRequest;
  decltype(&::WinHttpReceiveResponse) receiveResponse;
  decltype(&::WinHttpQueryHeaders) queryHeaders;
  decltype(&::WinHttpReadData) readData;
  decltype(&::WinHttpCloseHandle) closeHandle;
};

// The table, filled on the first call from the System folder's winhttp.dll, which then stays
// loaded for the life of the process. Null when the library or one of the functions is
// missing (asked again on the next call). Callable from any thread.
const WinHttpApi* WinHttp();

// A session, connection or request handle; closed through the table (valid only once WinHttp()
// answered it).
struct WinHttpHandleTraits {
  using Type = HINTERNET;
  static Type Empty() { return nullptr; }
  static bool IsValid(Type h) { return h != nullptr; }
  static void Close(Type h) { WinHttp()->closeHandle(h); }
};
using WinHttpHandle = win::UniqueHandle<WinHttpHandleTraits>;

}  // namespace tandu
