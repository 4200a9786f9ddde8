// Writing shell links (.lnk files) through the system's shell link object.
#pragma once

#include <windows.h>

#include <string>

#include "sysutil/failure.h"

namespace tandu {

// What CreateShellLink throws: the step that failed and the shell object's HRESULT.
class ShellLinkError : public Failure {
 public:
  ShellLinkError(const char* step, HRESULT result) noexcept : Failure(step), result_(result) {}
  HRESULT Result() const noexcept { return result_; }

 private:
  HRESULT result_;
};

// Writes ALinkFile pointing to ATarget. Initialises COM on the calling thread for the call.
// Throws ShellLinkError when the shell object refuses.
void CreateShellLink(const std::wstring& ALinkFile, int AIconIndex, int AShowCmd, const std::wstring& ATarget,
                     const std::wstring& AArguments, const std::wstring& AWorkingDir, const std::wstring& ADescription,
                     const std::wstring& AIconFile);

}  // namespace tandu
