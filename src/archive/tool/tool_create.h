// tandu-archive's writing commands: add (a new archive, optionally split or self-extracting),
// sfx (an archive to a self-extracting executable) and unsfx (back to a 7z archive).
#pragma once

namespace tandu::tool {

extern const wchar_t kCreationUsage[];

// add, sfx or unsfx.
bool IsCreationCommand(const wchar_t* command);
// Runs one of them: 0 success, 1 failure (message and code on standard error), 2 usage error.
// `defaultLibrary`: the library used without --lib.
int RunCreationCommand(int argc, wchar_t** argv, const wchar_t* defaultLibrary);

}  // namespace tandu::tool
