#include "tool_create.h"

#include "archive/item_paths.h"
#include "archive/seven_zip.h"
#include "archive/wide_paths.h"
#include "sysutil/file_paths.h"
#include "tool_output.h"

#include <windows.h>

#include <climits>
#include <string>
#include <vector>

namespace tandu::tool {

const wchar_t kCreationUsage[] =
    L"  tandu-archive add ARCHIVE [-r] [--root DIR] [--solid] [--method lzma|ppmd] [--level 0|3|5|7|9]\n"
    L"                [--volume SIZE[k|m|g]] [--sfx STUB] [--password PW [--encrypt-names]] FILE|DIR\\*.EXT...\n"
    L"  tandu-archive sfx ARCHIVE STUB     (writes ARCHIVE with the extension .exe)\n"
    L"  tandu-archive unsfx EXECUTABLE     (writes EXECUTABLE with the extension .7z)\n"
    L"add stores paths relative to --root (default: the current folder; a file outside it without its\n"
    L"drive); \"DIR\\*.*\" takes every file of DIR,\n"
    L"\"DIR\\*.txt\" those ending in .txt, -r includes sub-folders. --method lzma writes LZMA2.\n"
    L"Links met in a folder (symbolic links, junctions) are skipped with a note, never followed.\n"
    L"--volume writes ARCHIVE.001, ARCHIVE.002, ... and removes the later volumes of an earlier set.\n"
    L"add onto an existing ARCHIVE updates it: new items are added, items stored under the same path\n"
    L"(letter case ignored) replaced, the others kept; the new archive is written beside it and renamed\n"
    L"into place, so a failure leaves it as it was. Without --volume and --sfx only.\n";

namespace {

struct CreationArguments {
  std::wstring command;
  std::wstring archive;
  std::wstring stub;  // sfx: the stub; add: --sfx
  std::wstring library;
  std::vector<std::wstring> inputs;
  std::wstring root;
  std::wstring password;
  AddOpts options = 0;
  TCompressType method = TCompressType::LZMA;
  TCompressStrength strength = TCompressStrength::NORMAL;
  int32_t volumeSize = 0;
};

// The path as given when the system cannot make it full (the component then reports it).
std::wstring FullPath(const std::wstring& path) {
  const std::wstring full = WideFullPath(path);
  return full.empty() ? path : full;
}

// Matches the text exactly, so "05" or "4" is refused, and leaves strength untouched when nothing
// matches.
bool ParseLevel(const std::wstring& text, TCompressStrength& strength) {
  const struct {
    const wchar_t* text;
    TCompressStrength strength;
  } levels[] = {{L"0", TCompressStrength::SAVE},
                {L"3", TCompressStrength::FAST},
                {L"5", TCompressStrength::NORMAL},
                {L"7", TCompressStrength::MAXIMUM},
                {L"9", TCompressStrength::ULTRA}};
  for (const auto& level : levels) {
    if (text == level.text) {
      strength = level.strength;
      return true;
    }
  }
  return false;
}

// Bytes, with an optional k, m or g (binary units); 1 to 2^31 - 1.
bool ParseVolumeSize(const std::wstring& text, int32_t& size) {
  if (text.empty()) return false;
  long long value = 0;
  size_t i = 0;
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
    value = value * 10 + (text[i] - L'0');
    // Testing after each digit keeps value small enough that neither the next multiplication nor
    // the later shift by up to 30 bits can overflow a long long.
    if (value > INT_MAX) return false;
  }
  if (i == 0) return false;
  // Exactly one character may follow the digits: "10k" gives 10 << 10 = 10240, while "10kb" is
  // refused by the branch below.
  if (i + 1 == text.size()) {
    const wchar_t unit = static_cast<wchar_t>(::towlower(text[i]));
    const int shift = unit == L'k' ? 10 : unit == L'm' ? 20 : unit == L'g' ? 30 : -1;
    if (shift < 0) return false;
    value <<= shift;
  } else if (i != text.size()) {
    return false;
  }
  // Repeated after the shift, since a unit can push a small number over the limit: "1g" is
  // 1073741824 and passes, "2g" is 2147483648 and fails. This also refuses "0".
  if (value <= 0 || value > INT_MAX) return false;
  size = static_cast<int32_t>(value);
  return true;
}

// Reads the words after the archive in one pass, then checks the rules that depend on several of
// them, so options may come in any order. The archive path stays as typed here; RunCreationCommand
// makes it full afterwards.
bool ParseCreationArguments(int argc, wchar_t** argv, CreationArguments& args, std::wstring& error) {
  args.command = argv[1];
  if (argc < 3) {
    error = L"missing archive";
    return false;
  }
  args.archive = argv[2];
  for (int i = 3; i < argc; ++i) {
    const std::wstring arg = argv[i];
    const bool takesValue = arg == L"--root" || arg == L"--method" || arg == L"--level" || arg == L"--volume" ||
                            arg == L"--sfx" || arg == L"--password" || arg == L"--lib";
    // Guards the argv[++i] in the branches below against running past the last argument.
    if (takesValue && i + 1 >= argc) {
      error = L"missing value after " + arg;
      return false;
    }
    // Of the options that take a value, --lib alone is shared by all three commands. Testing this
    // before the branches means "sfx A S --volume 1m" is refused instead of having the size
    // silently ignored.
    const bool forAdd =
        arg == L"-r" || arg == L"--solid" || arg == L"--encrypt-names" || (takesValue && arg != L"--lib");
    if (forAdd && args.command != L"add") {
      error = arg + L" belongs to add";
      return false;
    }
    if (arg == L"-r") {
      args.options |= AddRecurseDirs;
    } else if (arg == L"--solid") {
      args.options |= AddSolid;
    } else if (arg == L"--encrypt-names") {
      args.options |= AddEncryptFilename;
    } else if (arg == L"--root") {
      args.root = FullPath(argv[++i]);
    } else if (arg == L"--method") {
      const std::wstring method = argv[++i];
      if (method != L"lzma" && method != L"ppmd") {
        error = L"--method takes lzma or ppmd";
        return false;
      }
      args.method = method == L"ppmd" ? TCompressType::PPMD : TCompressType::LZMA;
    } else if (arg == L"--level") {
      if (!ParseLevel(argv[++i], args.strength)) {
        error = L"--level takes 0, 3, 5, 7 or 9";
        return false;
      }
    } else if (arg == L"--volume") {
      if (!ParseVolumeSize(argv[++i], args.volumeSize)) {
        error = L"--volume takes a size in bytes (k, m, g allowed) below 2 GiB";
        return false;
      }
    } else if (arg == L"--sfx") {
      args.stub = FullPath(argv[++i]);
    } else if (arg == L"--password") {
      args.password = argv[++i];
    } else if (arg == L"--lib") {
      args.library = argv[++i];
    } else if (arg.size() > 1 && arg[0] == L'-') {
      error = L"unknown option: " + arg;
      return false;
    } else {
      args.inputs.push_back(arg);
    }
  }
  if (args.command == L"add" && args.inputs.empty()) {
    error = L"add needs at least one FILE or DIR\\*.EXT";
    return false;
  }
  // Tested after the loop because --password may follow --encrypt-names.
  if ((args.options & AddEncryptFilename) && args.password.empty()) {
    error = L"--encrypt-names needs --password";
    return false;
  }
  // The stub of sfx arrives as a plain word and so was collected in inputs; exactly one is
  // accepted and moved to stub, where ToSFX looks for it. For unsfx no further word is allowed.
  if (args.command == L"sfx") {
    if (args.inputs.size() != 1) {
      error = L"sfx needs ARCHIVE and STUB";
      return false;
    }
    args.stub = FullPath(args.inputs.front());
  } else if (args.command == L"unsfx" && !args.inputs.empty()) {
    error = L"unexpected argument: " + args.inputs.front();
    return false;
  }
  return true;
}

// Every input names something to store: a missing one is named, and a folder given alone (which
// would store the folder without its files) is refused with the form that takes its files.
bool InputsExist(const CreationArguments& args) {
  for (const std::wstring& input : args.inputs) {
    const size_t star = input.find(L'*');
    if (star != std::wstring::npos) {
      const std::wstring folder = input.substr(0, star);
      if (DirectoryExists(folder.empty() ? std::wstring(L".") : folder)) continue;
      Err(L"error: no such folder: " + Shown(folder) + L'\n');
      return false;
    }
    if (DirectoryExists(input)) {
      Err(L"error: " + Shown(input) + L" is a folder: add takes its files as " +
          Shown(IncludeTrailingDelimiter(input)) + L"*.* (with -r also those of its sub-folders)\n");
      return false;
    }
    if (!PathExists(input)) {
      Err(L"error: no such file: " + Shown(input) + L'\n');
      return false;
    }
  }
  return true;
}

// The folder stored paths are relative to when no --root is given.
std::wstring CurrentFolder() {
  wchar_t path[MAX_PATH * 2];
  const DWORD n = ::GetCurrentDirectoryW(ARRAYSIZE(path), path);
  return n > 0 && n < ARRAYSIZE(path) ? std::wstring(path, n) : std::wstring();
}

int AddArchive(TSevenZipEx& zip, const CreationArguments& args) {
  if (!InputsExist(args)) return 1;
  zip.SetAddOptions(args.options | AddUpdateArchive);
  zip.SetAddRootDir(args.root.empty() ? CurrentFolder() : args.root);
  zip.SetLZMACompressType(args.method);
  zip.SetLZMACompressStrength(args.strength);
  zip.SetPassword(args.password);
  zip.SetVolumeSize(args.volumeSize);
  if (!args.stub.empty()) {
    zip.SetSFXModule(args.stub);
    zip.SetSFXCreate(true);
    if (!zip.SFXCreate()) {
      Err(L"error: the self-extracting stub is missing or empty: " + Shown(args.stub) + L'\n');
      return 1;
    }
    if (zip.VolumeSize() != args.volumeSize)
      Err(L"volume size raised to " + std::to_wstring(zip.VolumeSize()) +
          L" bytes, so the first volume holds the stub\n");
  }
  for (const std::wstring& input : args.inputs) zip.Files().AddString(FullPath(input));

  int64_t total = 0;
  std::wstring current;
  zip.OnPreProgress = [&](TSevenZipEx&, int64_t bytes) { total = bytes; };
  zip.OnAddfile = [&](TSevenZipEx&, const std::wstring& name, int64_t size) {
    if (name == current || name.empty()) return;
    current = name;
    Err(L"Adding " + Shown(name) + L" (" + std::to_wstring(size) + L" bytes)\n");
  };
  zip.SetLastError(0);
  const int result = zip.Add();
  if (result == E_NOINTERFACE) {
    Err(L"error: this 7-Zip library cannot write archives (it has no out-archive handler)\n");
    return 1;
  }
  // The component has named the file; the system error says why.
  if (zip.LastError() != 0) {
    Err(L"error: a file could not be read or written (system error " + std::to_wstring(zip.LastError()) + L")\n");
    return 1;
  }
  if (result != 0) {
    if (result != -1) Err(L"error: the 7-Zip library failed with " + Hex8(static_cast<uint32_t>(result)) + L'\n');
    return 1;
  }
  for (const std::wstring& name : zip.NamesOfVolumesWritten()) Out(Shown(name) + L'\n');
  Err(std::to_wstring(total) + L" bytes added\n");
  return 0;
}

int ToSFX(TSevenZipEx& zip, const CreationArguments& args) {
  if (!FileExists(args.stub)) {
    Err(L"error: the self-extracting stub is missing: " + Shown(args.stub) + L'\n');
    return 1;
  }
  if (!FileExists(args.archive)) {
    Err(L"error: no such archive: " + Shown(args.archive) + L'\n');
    return 1;
  }
  zip.SetSFXModule(args.stub);
  if (!zip.Convert7ztoSFX(args.archive)) {
    const DWORD error = ::GetLastError();
    if (zip.ErrCode() != 8)  // code 8 was printed with the component's message
      Err(L"error: the archive could not be appended (system error " + std::to_wstring(error) + L")\n");
    return 1;
  }
  Out(Shown(WideChangeFileExt(args.archive, L".exe")) + L'\n');
  return 0;
}

int FromSFX(TSevenZipEx& zip, const CreationArguments& args) {
  // Tested first so that a file without an archive behind its executable part is reported as code
  // 7 rather than as a system error.
  if (!zip.SFXCheck(args.archive)) {
    zip.ReportError(7, args.archive);
    return 1;
  }
  if (!zip.ConvertSFXto7z(args.archive)) {
    Err(L"error: the archive could not be written (system error " + std::to_wstring(::GetLastError()) + L")\n");
    return 1;
  }
  Out(Shown(WideChangeFileExt(args.archive, L".7z")) + L'\n');
  return 0;
}

}  // namespace

bool IsCreationCommand(const wchar_t* command) {
  const std::wstring c = command;
  return c == L"add" || c == L"sfx" || c == L"unsfx";
}

int RunCreationCommand(int argc, wchar_t** argv, const wchar_t* defaultLibrary) {
  CreationArguments args;
  std::wstring usageError;
  if (!ParseCreationArguments(argc, argv, args, usageError)) {
    Err(L"tandu-archive: " + Shown(usageError) + L"\nusage:\n" + kCreationUsage);
    return 2;
  }
  // Done before the component is given the name, so that the conversions and the printed result
  // use the same full path.
  args.archive = FullPath(args.archive);
  TSevenZipEx zip(args.library.empty() ? defaultLibrary : args.library);
  zip.SetSZFileName(args.archive);
  zip.OnMessage = [](TSevenZipEx&, int32_t code, const std::wstring& message, const std::wstring& file) {
    PrintMessage(code, message, file);
  };
  if (args.command == L"add") return AddArchive(zip, args);
  if (args.command == L"sfx") return ToSFX(zip, args);
  // No test is needed for unsfx, provided the caller has let only commands accepted by
  // IsCreationCommand through.
  return FromSFX(zip, args);
}

}  // namespace tandu::tool
