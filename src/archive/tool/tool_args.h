// Command line of tandu-archive.
#pragma once

#include <string>
#include <vector>

namespace tandu::tool {

enum class Command { kList, kExtract, kTest };

struct Arguments {
  Command command = Command::kList;
  std::wstring archive;
  std::wstring outputDir;           // extract: -o DIR
  std::vector<std::wstring> items;  // extract: indices or stored paths; none: everything
  std::wstring newName;             // extract: --new-name
  bool noPath = false;              // extract: --no-path
  bool overwrite = false;           // extract: --overwrite
  std::wstring password;
  std::wstring library;  // --lib; empty: 7zxa.dll beside the tool
};

extern const wchar_t kUsage[];

// Parses argv[1..]; false with `error` set on a usage error.
bool ParseArguments(int argc, wchar_t** argv, Arguments& args, std::wstring& error);

}  // namespace tandu::tool
