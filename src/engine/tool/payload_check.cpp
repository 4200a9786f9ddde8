// tandu-payload-check: the build's release check of a payload archive against the manifest.
// The archive must hold every item a copy action of the manifest extracts, and nothing else
// (a folder item only as the folder of such an item). Letter case is ignored, as the
// installer's lookup ignores it.
//   tandu-payload-check ARCHIVE --lib 7ZIP-LIBRARY
// Exit codes: 0 the payload matches, 1 it does not (one line per item on standard error) or
// it cannot be read, 2 usage error.
#include "archive/seven_zip.h"
#include "archive/wide_paths.h"
#include "engine/copy_file_action.h"
#include "engine/install_actions.h"
#include "engine/install_manifest.h"
#include "sysutil/file_paths.h"
#include "sysutil/text_case.h"

#include <windows.h>

#include <cstdio>
#include <algorithm>
#include <exception>
#include <set>
#include <string>

using namespace tandu;

namespace {

void Report(const std::wstring& line) { fwprintf(stderr, L"%ls\n", line.c_str()); }

// The archive item names the manifest's copy actions extract, upper-cased, with the name as
// written in the manifest.
std::set<std::wstring> ManifestItems() {
  BuildManifest();
  std::set<std::wstring> items;
  for (int i = 0; i < InstallActions.Count(); ++i) {
    const auto* copy = dynamic_cast<const TCopyFileAction*>(InstallActions.GetAction(i));
    if (!copy) continue;
    items.insert(copy->FileInArcRelName.empty() ? FileNamePart(copy->InstallRelFileName) : copy->FileInArcRelName);
  }
  return items;
}

int Check(const std::wstring& archive, const std::wstring& library) {
  std::set<std::wstring> wanted;
  for (const std::wstring& item : ManifestItems()) wanted.insert(UpperCase(item));

  TSevenZipEx zip(library);
  zip.SetSZFileName(archive);
  if (zip.List() < 0) {
    Report(L"payload check: the archive cannot be read: " + archive);
    return 1;
  }
  int problems = 0;
  std::set<std::wstring> present;
  for (const std::wstring& stored : zip.Files().WStrings) {
    const std::wstring name = UpperCase(stored);
    if (!name.empty() && name.back() == L'\\') {
      const bool holdsWanted =
          std::any_of(wanted.begin(), wanted.end(), [&](const std::wstring& w) { return w.rfind(name, 0) == 0; });
      if (!holdsWanted) {
        Report(L"payload check: the archive carries a folder the manifest never uses: " + stored);
        ++problems;
      }
      continue;
    }
    present.insert(name);
    if (!wanted.count(name)) {
      Report(L"payload check: the archive carries an item the manifest never extracts: " + stored);
      ++problems;
    }
  }
  for (const std::wstring& item : ManifestItems()) {
    if (present.count(UpperCase(item))) continue;
    Report(L"payload check: the archive lacks an item the manifest extracts: " + item);
    ++problems;
  }
  return problems == 0 ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4 || std::wstring(argv[2]) != L"--lib") {
    Report(L"usage: tandu-payload-check ARCHIVE --lib 7ZIP-LIBRARY");
    return 2;
  }
  try {
    return Check(argv[1], argv[3]);
  } catch (const std::exception& e) {
    fprintf(stderr, "payload check: %s\n", e.what());
    return 1;
  }
}
