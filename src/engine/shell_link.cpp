#include "engine/shell_link.h"

#include <windows.h>
#include <shlobj.h>

#include "sysutil/win_handles.h"

namespace tandu {

namespace {

void Check(HRESULT hr, const char* what) {
  if (FAILED(hr)) throw ShellLinkError(what, hr);
}

}  // namespace

void CreateShellLink(const std::wstring& ALinkFile, int AIconIndex, int AShowCmd, const std::wstring& ATarget,
                     const std::wstring& AArguments, const std::wstring& AWorkingDir, const std::wstring& ADescription,
                     const std::wstring& AIconFile) {
  // Declared before the interface pointers so that it is destroyed after them: they must be
  // released while COM is still initialised.
  win::ComInit com;
  win::ComPtr<IShellLinkW> link;
  Check(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.PutVoid()),
        "shell link object");
  win::ComPtr<IPersistFile> file;
  Check(link->QueryInterface(IID_IPersistFile, file.PutVoid()), "shell link IPersistFile");
  Check(link->SetArguments(AArguments.c_str()), "shell link arguments");
  Check(link->SetDescription(ADescription.c_str()), "shell link description");
  Check(link->SetPath(ATarget.c_str()), "shell link target");
  Check(link->SetIconLocation(AIconFile.c_str(), AIconIndex), "shell link icon");
  Check(link->SetShowCmd(AShowCmd), "shell link show command");
  Check(link->SetWorkingDirectory(AWorkingDir.c_str()), "shell link working folder");
  // Comes last because it writes what has been set so far; FALSE saves a copy without making it
  // the object's current file.
  Check(file->Save(ALinkFile.c_str(), FALSE), "shell link save");
}

}  // namespace tandu
