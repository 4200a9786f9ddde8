#include "tool_args.h"

namespace tandu::tool {

const wchar_t kUsage[] =
    L"usage:\n"
    L"  tandu-archive list ARCHIVE [--password PW]\n"
    L"  tandu-archive extract ARCHIVE -o DIR [ITEM...] [--new-name NAME] [--no-path] [--overwrite] [--password PW]\n"
    L"  tandu-archive test ARCHIVE [--password PW]\n"
    L"ITEM is an item index or a stored path (letter case ignored); a folder takes everything below it,\n"
    L"an unknown ITEM is an error. -o \"\" is the current folder. An encrypted archive needs --password;\n"
    L"extract tests one encrypted file first, so a wrong password writes nothing.\n"
    L"Items whose paths would leave DIR, and reserved or invalid names, are refused (codes 12, 13).\n"
    L"Every command takes --lib DLL (default: 7zxa.dll beside this program).\n"
    L"list prints: path, size, packed size, attributes, CRC, method, modification time (tab-separated).\n"
    L"Control characters in printed names are shown as <U+XXXX>.\n"
    L"A volume set is read from NAME.001 through the volumes that follow by number; other numbered\n"
    L"files of NAME are ignored with a note.\n";

bool ParseArguments(int argc, wchar_t** argv, Arguments& args, std::wstring& error) {
  // Guards the reads of argv[1] and argv[2] below.
  if (argc < 3) {
    error = L"missing command or archive";
    return false;
  }
  const std::wstring command = argv[1];
  if (command == L"list") {
    args.command = Command::kList;
  } else if (command == L"extract") {
    args.command = Command::kExtract;
  } else if (command == L"test") {
    args.command = Command::kTest;
  } else {
    error = L"unknown command: " + command;
    return false;
  }
  args.archive = argv[2];
  bool haveOutput = false;
  for (int i = 3; i < argc; ++i) {
    const std::wstring arg = argv[i];
    const bool takesValue = arg == L"-o" || arg == L"--new-name" || arg == L"--password" || arg == L"--lib";
    // Checked once here so that the argv[++i] in the branches below cannot run past the end. The
    // next word is taken as the value whatever it looks like: "-o --overwrite" names a folder
    // called "--overwrite".
    if (takesValue && i + 1 >= argc) {
      error = L"missing value after " + arg;
      return false;
    }
    if (arg == L"-o") {
      args.outputDir = argv[++i];
      // A separate flag is needed because -o "" is a valid choice, so an empty outputDir cannot
      // mean that the option was left out.
      haveOutput = true;
    } else if (arg == L"--new-name") {
      args.newName = argv[++i];
    } else if (arg == L"--password") {
      args.password = argv[++i];
    } else if (arg == L"--lib") {
      args.library = argv[++i];
    } else if (arg == L"--no-path") {
      args.noPath = true;
    } else if (arg == L"--overwrite") {
      args.overwrite = true;
    } else if (arg.size() > 1 && arg[0] == L'-' && arg[1] == L'-') {
      error = L"unknown option: " + arg;
      return false;
    } else if (args.command == Command::kExtract) {
      // Only words starting with two dashes are refused as options, so an item such as "-x" can
      // still be named.
      args.items.push_back(arg);
    } else {
      error = L"unexpected argument: " + arg;
      return false;
    }
  }
  if (args.command == Command::kExtract && !haveOutput) {
    error = L"extract needs -o DIR";
    return false;
  }
  return true;
}

}  // namespace tandu::tool
