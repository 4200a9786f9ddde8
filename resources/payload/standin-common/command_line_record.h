// Shared by the stand-in programs of the demo payload: tests read what they were started with.
#pragma once

#include <string>

namespace tandu::standin {

// Full path of the running program.
std::wstring OwnPath();

// Appends the program's arguments (without the program path) as one UTF-8 line to
// "<ownPath>.args". Best effort: a file that cannot be opened is skipped.
void RecordCommandLine(const std::wstring& ownPath);

}  // namespace tandu::standin
