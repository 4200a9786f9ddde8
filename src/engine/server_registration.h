// Registering and unregistering COM server libraries with the system's registration tool
// (regsvr32, always started by its full path in the system folder).
#pragma once

#include <string>

namespace tandu {

// Starts "regsvr32 /s" for the library, hidden, without waiting. True when the tool was started;
// the registration's own outcome is not known to the caller.
bool RegisterServer(const std::wstring& APath);

// How long a library's unregistration may take: a library whose entry hangs must not hold the
// installation for ever.
constexpr unsigned long kUnregisterLimitMs = 60000;

// Runs "regsvr32 /s /u" for the library and waits for it (pumping the calling thread's
// messages, so callable from worker threads), at most ALimitMs; a tool still running then is
// terminated. True when the tool ended by itself with exit code 0.
bool UnregisterServer(const std::wstring& APath, unsigned long ALimitMs = kUnregisterLimitMs);

// Runs "regsvr32 /s" for the library and waits for it, as UnregisterServer does. True when the
// tool ended by itself with exit code 0: the library is registered.
bool RegisterServerAndWait(const std::wstring& APath, unsigned long ALimitMs = kUnregisterLimitMs);

// The extension is ".dll" or ".ocx", in any letter case.
bool IsServerFile(const std::wstring& APath);

// The registration tool that matches the library's width: the WOW64 copy for a 32-bit library
// when this process is 64-bit; the native copy through "Sysnative" for a 64-bit library when this
// process runs under WOW64 (where that alias is missing, the system folder's copy, which a 32-bit
// process is shown as the WOW64 one; that tool hands 64-bit libraries on itself); otherwise the
// copy in the system folder.
std::wstring RegistrationToolFor(const std::wstring& library);

}  // namespace tandu
