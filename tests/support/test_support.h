// Helpers shared by the test executables: paths next to the test, scratch folders,
// file contents, registry keys that are removed again.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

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
bool DirExists(const std::wstring& path);

// One entry of a folder listing.
struct DirEntry {
  std::wstring name;
  DWORD attributes;
};
// The entries of dir whose names match mask ("." and ".." left out), in the system's order;
// empty when dir cannot be read.
std::vector<DirEntry> ListDir(const std::wstring& dir, const std::wstring& mask = L"*");

// Removes a folder tree, clearing read-only attributes on the way. Best effort.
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

void DeleteRegTree(HKEY root, const std::wstring& path);

// Creates the key (32-bit view) if it is missing. True when it exists afterwards.
bool CreateRegKey(HKEY root, const std::wstring& path);

// Posts WM_CLOSE to a top-level window and waits up to waitMs for its process to end.
void CloseWindowAndWait(HWND window, DWORD waitMs = 5000);

// Runs a program and waits for it; returns its exit code, or -1 when it could not be started
// or did not end within the time limit (it is then terminated).
int RunProcess(const std::wstring& commandLine, DWORD timeoutMs = 60000);

}  // namespace tandu::test
