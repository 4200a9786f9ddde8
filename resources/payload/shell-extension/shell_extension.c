/* Stand-in for the client's shell-extension libraries. Registering it records the library in
   HKEY_LOCAL_MACHINE "Software\TanduStandIn\Registered" (32-bit view, so both widths write to one
   place): a value named after the library's own file name whose data is its version text.
   Unregistering removes that value, and the keys once they are empty. It serves no COM class. */
#include <windows.h>

#include "payload_version.h"

#define EXPORT __declspec(dllexport)

static const wchar_t kRegisteredKey[] = L"Software\\TanduStandIn\\Registered";
static const wchar_t kStandInKey[] = L"Software\\TanduStandIn";

static HMODULE g_module;

/* The file-name part of this library's path, inside buf; NULL when the path does not fit. */
static const wchar_t* OwnFileName(wchar_t* buf, DWORD size) {
  DWORD n = GetModuleFileNameW(g_module, buf, size);
  if (n == 0 || n >= size) return NULL;
  const wchar_t* name = buf + n;
  while (name > buf && name[-1] != L'\\' && name[-1] != L'/') --name;
  return name;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)reserved;
  if (reason == DLL_PROCESS_ATTACH) {
    g_module = instance;
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

EXPORT HRESULT WINAPI DllRegisterServer(void) {
  wchar_t path[MAX_PATH * 2];
  const wchar_t* name = OwnFileName(path, ARRAYSIZE(path));
  if (!name) return E_FAIL;
  HKEY key;
  LSTATUS rc = RegCreateKeyExW(HKEY_LOCAL_MACHINE, kRegisteredKey, 0, NULL, 0, KEY_SET_VALUE | KEY_WOW64_32KEY, NULL,
                               &key, NULL);
  if (rc != ERROR_SUCCESS) return HRESULT_FROM_WIN32(rc);
  rc = RegSetValueExW(key, name, 0, REG_SZ, (const BYTE*)TANDU_PAYLOAD_VERSION_W, sizeof TANDU_PAYLOAD_VERSION_W);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(rc);
}

EXPORT HRESULT WINAPI DllUnregisterServer(void) {
  wchar_t path[MAX_PATH * 2];
  const wchar_t* name = OwnFileName(path, ARRAYSIZE(path));
  if (!name) return E_FAIL;
  HKEY key;
  LSTATUS rc = RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRegisteredKey, 0, KEY_SET_VALUE | KEY_QUERY_VALUE | KEY_WOW64_32KEY,
                             &key);
  if (rc == ERROR_FILE_NOT_FOUND) return S_OK; /* never registered: nothing to undo */
  if (rc != ERROR_SUCCESS) return HRESULT_FROM_WIN32(rc);
  rc = RegDeleteValueW(key, name);
  DWORD subKeys = 1, values = 1;
  RegQueryInfoKeyW(key, NULL, NULL, NULL, &subKeys, NULL, NULL, &values, NULL, NULL, NULL, NULL);
  RegCloseKey(key);
  if (subKeys == 0 && values == 0) {
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kRegisteredKey, KEY_WOW64_32KEY, 0);
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kStandInKey, KEY_WOW64_32KEY, 0); /* fails while others live there */
  }
  return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND ? S_OK : HRESULT_FROM_WIN32(rc);
}

EXPORT HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  (void)clsid;
  (void)iid;
  if (object) *object = NULL;
  return CLASS_E_CLASSNOTAVAILABLE;
}

EXPORT HRESULT WINAPI DllCanUnloadNow(void) { return S_OK; }
