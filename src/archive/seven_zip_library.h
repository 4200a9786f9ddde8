// 7-Zip's plug-in library, loaded from a full path (the loader never searches) and asked for
// its handlers through its CreateObject export. The one place that loads the library: every
// handler of the module comes from here. Not thread-safe; the library stays loaded until the
// object ends or Reset, so every handler it made must be released first.
#pragma once

#include <windows.h>

#include <string>

#include "sysutil/win_handles.h"

namespace tandu {

class SevenZipLibrary {
 public:
  // Loads `file` (made a full path first). False, and nothing loaded, when it cannot be
  // loaded or has no CreateObject export.
  bool Load(const std::wstring& file);
  bool Loaded() const { return createObject_ != nullptr; }
  // The library's CreateObject: S_OK with a new reference in *object, or the library's
  // failure (E_FAIL when nothing is loaded).
  HRESULT Create(const GUID& clsid, const GUID& iid, void** object) const;
  // Unloads the library.
  void Reset();

 private:
  using CreateObjectFunc = HRESULT(WINAPI*)(const GUID* clsid, const GUID* iid, void** outObject);

  win::Library library_;
  CreateObjectFunc createObject_ = nullptr;
};

}  // namespace tandu
