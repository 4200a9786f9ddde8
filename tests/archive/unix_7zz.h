// Debian's 7zz, an independent 7-Zip, started from inside Wine as a Unix program, so the tests
// can check what the component writes and read what 7zz writes.
#pragma once

#include <string>

namespace tandu::test {

// The Unix path of a Windows path (Wine's mapping).
std::string UnixPath(const std::wstring& windowsPath);
// A Unix path quoted for /bin/sh.
std::string ShellQuoted(const std::wstring& windowsPath);
// Runs `command` through /bin/sh (no double quotes in it); its exit code, its output (both
// streams) in `output`.
int RunUnixShell(const std::string& command, std::string& output);
// Runs `7zz <arguments>` through /bin/sh; its exit code, its output (both streams) in `output`.
int Run7zz(const std::string& arguments, std::string& output);

}  // namespace tandu::test
