// Registering and unregistering COM server libraries with the system's registration tool
// (regsvr32, always started by its full path in the system folder, with the System folder as its
// working folder: the tool's search for a library's dependencies never sees the setup's folder).
#pragma once

#include <string>
#include <vector>

namespace tandu {

// Starts "regsvr32 /s" for the library, hidden, without waiting. True when the tool was started;
// the registration's own outcome is not known to the caller.
bool RegisterServer(const std::wstring& APath);

// How long a pass of registrations or unregistrations may take: a library whose entry hangs must
// not hold the installation for ever.
constexpr unsigned long kUnregisterLimitMs = 60000;
constexpr unsigned long kRegisterLimitMs = 60000;

// Runs "regsvr32 /s /u" for the library and waits for it (pumping the calling thread's
// messages, so callable from worker threads), at most ALimitMs; a tool still running then is
// terminated. True when the tool ended by itself with exit code 0.
bool UnregisterServer(const std::wstring& APath, unsigned long ALimitMs = kUnregisterLimitMs);

// One pass over several libraries: each library's tool ("regsvr32 /s", or "/s /u" to unregister)
// is started at once, side by side, and all are waited for together (pumping as above), at most
// ALimitMs in all; a tool still running then is terminated. One answer per library, in the order
// given: true when its tool ended by itself with exit code 0. A worker gathers the libraries of
// its pass first and writes each one's details line from its answer.
std::vector<bool> RegisterServers(const std::vector<std::wstring>& APaths, unsigned long ALimitMs = kRegisterLimitMs);
std::vector<bool> UnregisterServers(const std::vector<std::wstring>& APaths,
                                    unsigned long ALimitMs = kUnregisterLimitMs);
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
