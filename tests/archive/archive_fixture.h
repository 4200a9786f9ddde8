// Shared by the archive tests: the fixtures the build made next to the test executable, and
// a component wired to record its messages.
#pragma once

#include "archive/seven_zip.h"

#include <memory>
#include <string>
#include <vector>

namespace tandu::test {

// A file made by the build beside the test executable.
std::wstring Fixture(const std::wstring& name);
// A file of the tree the test archives were made from (path as stored in them).
std::wstring TreeFile(const std::wstring& storedPath);

struct RecordedMessage {
  int code;
  std::wstring message;
  std::wstring file;
};

// A component over the fixture library, reading the fixture `archive`, whose OnMessage
// appends to `messages`.
std::unique_ptr<TSevenZipEx> MakeComponent(const std::wstring& archive, std::vector<RecordedMessage>& messages);

// Items of the tree, as stored in every fixture archive.
extern const wchar_t kReadme[];     // docs\readme.txt
extern const wchar_t kIntro[];      // docs\guide\chapter1\intro.txt
extern const wchar_t kBigFile[];    // bin\app.dat, a few MiB
extern const wchar_t kEmptyFile[];  // empty.txt
extern const wchar_t kUnicode[];    // a non-ASCII name in a non-ASCII folder
extern const wchar_t kEmptyDir[];   // emptydir (a stored directory)
constexpr int kItemCount = 13;      // 7 folders, 6 files

}  // namespace tandu::test
