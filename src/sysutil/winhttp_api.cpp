/*
 * Hands out a table of WinHTTP entry points, filled on demand. WinHttp() loads the library under a
 * lock, Resolve looks up the entries by name, and the table is given out only when every lookup
 * succeeded, so a caller gets a complete table or null.
 */
#include "sysutil/winhttp_api.h"

#include <mutex>
#include <type_traits>

#include "sysutil/system_library.h"

namespace tandu {

namespace {

bool Resolve(const win::Library& library, WinHttpApi& api) {
  bool all = true;
  auto get = [&](auto& entry, const char* name) {
    entry = win::Proc<std::remove_reference_t<decltype(entry)>>(library, name);
    // One missing entry makes the result false for good, though the remaining lookups still run.
    all = all && entry != nullptr;
  };
  get(api.crackUrl, "WinHttpCrackUrl");
  get(api.open, "WinHttpOpen");
  get(api.setTimeouts, "WinHttpSetTimeouts");
  get(api.connect, "WinHttpConnect");
  get(api.openRequest, "WinHttpOpenRequest");
  get(api.setOption, "WinHttpSetOption");
  get(api.sendRequest, "WinHttpSendRequest");
  get(api.receiveResponse, "WinHttpReceiveResponse");
  get(api.queryHeaders, "WinHttpQueryHeaders");
  get(api.readData, "WinHttpReadData");
  get(api.closeHandle, "WinHttpCloseHandle");
  return all;
}

}  // namespace

const WinHttpApi* WinHttp() {
  static std::mutex lock;
  static WinHttpApi api{};
  static bool loaded = false;

  std::lock_guard<std::mutex> guard(lock);
  if (loaded) return &api;
  win::Library library = LoadSystemLibrary(L"winhttp.dll");
  // On failure the local owner frees the library and loaded stays false, so the next call starts
  // over.
  if (!library || !Resolve(library, api)) return nullptr;
  static_cast<void>(library.Release());  // the entries stay valid for the life of the process
  loaded = true;
  return &api;
}

}  // namespace tandu
