// Writing shell links (.lnk files) through the system's shell link object.
#pragma once

#include <string>

namespace tandu {

// Writes ALinkFile pointing to ATarget. Initialises COM on the calling thread for the call.
// Throws std::system_error (with the failing HRESULT) when the shell object refuses.
void CreateShellLink(const std::wstring& ALinkFile, int AIconIndex, int AShowCmd, const std::wstring& ATarget,
                     const std::wstring& AArguments, const std::wstring& AWorkingDir, const std::wstring& ADescription,
                     const std::wstring& AIconFile);

}  // namespace tandu
