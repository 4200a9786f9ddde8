// Helpers shared by the test executables: paths next to the test, scratch folders,
// file contents, registry keys that are removed again.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "process_runner.h"
#include "wait.h"
#include "sysutil/win_handles.h"
#include "sysutil/registry.h"

namespace tandu::test {

// Folder of the running test executable, with a trailing backslash. Fixtures built by
// CMake are placed next to the tests that use them.
std::wstring ExeDir();

// UTF-16 <-> UTF-8, for messages and file contents.
std::string Narrow(const std::wstring& text);
std::wstring Widen(const std::string& text);

std::string ReadFileBytes(const std::wstring& path);
void WriteFileBytes(const std::wstring& path, const std::string& bytes);
bool FileExists(const std::wstring& path);
// The file opened for reading with the given sharing, as another program holding it open would;
// closed when the handle goes. Invalid when it cannot be opened.
win::Handle OpenHeld(const std::wstring& path, DWORD share);
bool DirExists(const std::wstring& path);

// One entry of a folder listing.
struct DirEntry {
  std::wstring name;
  DWORD attributes;
};
// The entries of dir whose names match mask ("." and ".." left out), in the system's order;
// empty when dir cannot be read.
std::vector<DirEntry> ListDir(const std::wstring& dir, const std::wstring& mask = L"*");

// Makes a symbolic link at link to target (a folder or a file) from the Linux side (Wine shows one to a
// folder as a reparse point; one to a file it takes for the file itself),
// through the host's "ln -s", and waits until Wine sees it. False when it did not appear.
bool MakeLinuxLink(const std::wstring& target, const std::wstring& link);
// Starts a shell script on the Linux side, not waited for (Wine gives no handle to wait on):
// the caller awaits its effect. False when it could not start.
bool StartHostShell(const std::string& script);
// Removes such a link from the Linux side (Wine's own deletions do not remove it) and waits until
// Wine sees it gone. False when it stays.
bool RemoveLinuxLink(const std::wstring& link);

// Removes a folder tree, clearing read-only attributes on the way; a link goes itself, what it
// points to is never entered. Best effort.
void RemoveTree(const std::wstring& path);

// A fresh, empty folder under the temporary path, removed with everything in it on destruction.
class ScratchDir {
 public:
  explicit ScratchDir(const std::wstring& hint = L"tandu-test");
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  // With a trailing backslash.
  const std::wstring& Path() const { return path_; }
  std::wstring operator/(const std::wstring& name) const { return path_ + name; }

 private:
  std::wstring path_;
};

// Deletes a registry key with all its sub-keys (32-bit view) when constructed and again when
// destroyed, so a test starts clean and leaves nothing behind.
class RegKeyCleanup {
 public:
  RegKeyCleanup(HKEY root, std::wstring path);
  ~RegKeyCleanup();
  RegKeyCleanup(const RegKeyCleanup&) = delete;
  RegKeyCleanup& operator=(const RegKeyCleanup&) = delete;

 private:
  HKEY root_;
  std::wstring path_;
};

// Registry set-up and clean-up for tests, through the registry layer's key (32-bit view).
void DeleteRegTree(HKEY root, const std::wstring& path);

// Creates the key (32-bit view) if it is missing. True when it exists afterwards.
bool CreateRegKey(HKEY root, const std::wstring& path);

// Write a value, creating the key first when it is missing; the system's code.
LSTATUS SetRegString(HKEY root, const std::wstring& path, const std::wstring& name, const std::wstring& text);
LSTATUS SetRegDword(HKEY root, const std::wstring& path, const std::wstring& name, DWORD value);

// Deletes the values of the key that exist; a missing key or value is no failure.
void DeleteRegValues(HKEY root, const std::wstring& path, std::initializer_list<std::wstring> names);

// Opens a key in the registry's native view, which the registry layer itself never uses: for
// tests that look at the layer's keys from outside it.
LSTATUS OpenRegKeyInNativeView(HKEY root, const std::wstring& path, REGSAM access, RegKey& key);
// The same, creating the key when it is missing.
LSTATUS CreateRegKeyInNativeView(HKEY root, const std::wstring& path, REGSAM access, RegKey& key);

// Environment variables of the process, saved when made and restored when destroyed (one that
// was not set is removed again).
class SavedEnvironment {
 public:
  explicit SavedEnvironment(std::initializer_list<std::wstring> names);
  ~SavedEnvironment();
  SavedEnvironment(const SavedEnvironment&) = delete;
  SavedEnvironment& operator=(const SavedEnvironment&) = delete;

 private:
  struct Variable {
    std::wstring name, value;
    bool set;
  };
  std::vector<Variable> saved_;
};

// True while a process of the prefix runs the program of this file name ("regsvr32.exe").
bool ProcessRunning(const std::wstring& exeName);
// Waits until no process of the prefix runs the program (the tools a run starts without waiting
// for them); the failure names the program.
::testing::AssertionResult WaitUntilNoProcess(const std::wstring& exeName, DWORD timeoutMs = kWaitMs);

// Posts WM_CLOSE to a top-level window and waits up to waitMs for its process to end.
void CloseWindowAndWait(HWND window, DWORD waitMs = 5000);

}  // namespace tandu::test
