#include "sysutil/file_version.h"

#include <shellapi.h>

#include <cwchar>
#include <utility>
#include <vector>

#include "sysutil/file_paths.h"
#include "sysutil/system_library.h"

namespace tandu {

namespace {

// version.dll's three functions, from the System folder; loaded on first use and kept for the
// life of the process. All null when the library or a function is missing.
struct VersionFunctions {
  decltype(&::GetFileVersionInfoSizeW) infoSize = nullptr;
  decltype(&::GetFileVersionInfoW) info = nullptr;
  decltype(&::VerQueryValueW) query = nullptr;

  bool Complete() const { return infoSize && info && query; }
};

const VersionFunctions& VersionApi() {
  static const VersionFunctions functions = [] {
    VersionFunctions f;
    win::Library library = LoadSystemLibrary(L"version.dll");
    f.infoSize = win::Proc<decltype(f.infoSize)>(library, "GetFileVersionInfoSizeW");
    f.info = win::Proc<decltype(f.info)>(library, "GetFileVersionInfoW");
    f.query = win::Proc<decltype(f.query)>(library, "VerQueryValueW");
    if (f.Complete())
      static_cast<void>(library.Release());  // loaded for the life of the process
    else
      f = VersionFunctions{};
    return f;
  }();
  return functions;
}

// Laid out as the resource stores it, two 16-bit words per entry, because Translations reads the
// raw bytes through this type.
struct Translation {
  WORD language;
  WORD codePage;
};

// A file's whole version information block; empty when the file has none or it cannot be read.
class VersionBlock {
 public:
  // Leaves data_ empty on every failure, which is the one sign of failure the other methods test.
  explicit VersionBlock(const std::wstring& fileName) {
    const VersionFunctions& api = VersionApi();
    if (!api.Complete()) return;
    DWORD handle = 0;
    const DWORD size = api.infoSize(fileName.c_str(), &handle);
    if (size == 0) return;
    data_.resize(size);
    // A failed read may leave the sized buffer without valid content, so it is emptied again.
    if (!api.info(fileName.c_str(), 0, size, data_.data())) data_.clear();
  }

  bool Empty() const { return data_.empty(); }

  std::vector<Translation> Translations() const {
    UINT length = 0;
    const void* p = Query(L"\\VarFileInfo\\Translation", length);
    if (!p) return {};
    const auto* first = static_cast<const Translation*>(p);
    // For this block the length is in bytes: 8 bytes make two translations.
    return std::vector<Translation>(first, first + length / sizeof(Translation));
  }

  // The named string under the translation; found false when it is missing.
  std::wstring String(const Translation& t, const wchar_t* name, bool* found = nullptr) const {
    wchar_t path[96];
    // Language 0x0409 with code page 0x04b0 and "FileVersion" gives
    // "\StringFileInfo\040904b0\FileVersion". The buffer of 96 has room for the short fixed names
    // used here; a much longer name would not fit.
    std::swprintf(path, sizeof path / sizeof *path, L"\\StringFileInfo\\%.4x%.4x\\%ls", t.language, t.codePage, name);
    UINT length = 0;
    const void* p = Query(path, length);
    // A string that is present but empty still counts as found.
    if (found) *found = p != nullptr;
    if (!p || length == 0) return {};
    const auto* text = static_cast<const wchar_t*>(p);
    // Here the length is in characters and may include the terminator; wcsnlen stops at the
    // terminator and never reads past the length.
    return std::wstring(text, wcsnlen(text, length));
  }

  // The result points into data_ and must not outlive the block. A root block shorter than the
  // structure gives null.
  const VS_FIXEDFILEINFO* Fixed() const {
    UINT length = 0;
    const void* p = Query(L"\\", length);
    return p && length >= sizeof(VS_FIXEDFILEINFO) ? static_cast<const VS_FIXEDFILEINFO*>(p) : nullptr;
  }

 private:
  // The empty check also covers a missing version.dll, since data_ is then never filled; the query
  // pointer is therefore not null when it is called.
  const void* Query(const wchar_t* path, UINT& length) const {
    if (data_.empty()) return nullptr;
    void* p = nullptr;
    length = 0;
    return VersionApi().query(data_.data(), path, &p, &length) ? p : nullptr;
  }

  std::vector<BYTE> data_;
};

std::wstring ShellTypeName(const std::wstring& fileName) {
  SHFILEINFOW info{};
  if (!::SHGetFileInfoW(fileName.c_str(), 0, &info, sizeof info, SHGFI_TYPENAME)) return {};
  return std::wstring(info.szTypeName, wcsnlen(info.szTypeName, ARRAYSIZE(info.szTypeName)));
}

// An index past the end gives "", so a sub-type without a name needs no case of its own.
std::wstring IndexedText(const wchar_t* const* texts, size_t count, DWORD index) {
  return index < count ? texts[index] : L"";
}

void ReadFlags(const VS_FIXEDFILEINFO& fixed, TFileVersionInfo& info) {
  // A flag counts only where the mask declares it valid: mask 0x1 with flags 0x3 leaves 0x1, so
  // DebugBuild is true and PreRelease false.
  const DWORD set = fixed.dwFileFlagsMask & fixed.dwFileFlags;
  info.DebugBuild = set & VS_FF_DEBUG;
  info.PreRelease = set & VS_FF_PRERELEASE;
  info.Patched = set & VS_FF_PATCHED;
  info.PrivateBuild = set & VS_FF_PRIVATEBUILD;
  info.InfoInferred = set & VS_FF_INFOINFERRED;
  info.SpecialBuild = set & VS_FF_SPECIALBUILD;
}

}  // namespace

std::wstring FileFunctionText(DWORD fileType, DWORD fileSubtype) {
  static const wchar_t* const kDrivers[] = {L"Unknown Driver",  L"Printer Driver",       L"Keyboard Driver",
                                            L"Language Driver", L"Display Driver",       L"Mouse Driver",
                                            L"Network Driver",  L"System Driver",        L"InstallableDriver",
                                            L"Sound Driver",    L"Communications Driver"};
  static const wchar_t* const kFonts[] = {L"Unknown Font", L"Raster Font", L"Vector Font", L"Truetype Font"};
  switch (fileType) {
    case VFT_UNKNOWN: return L"Unknown";
    case VFT_APP: return L"Application";
    case VFT_DLL: return L"DLL";
    case VFT_DRV: return IndexedText(kDrivers, ARRAYSIZE(kDrivers), fileSubtype);
    case VFT_FONT: return IndexedText(kFonts, ARRAYSIZE(kFonts), fileSubtype);
    case VFT_VXD: {
      wchar_t id[9];
      std::swprintf(id, ARRAYSIZE(id), L"%.8lX", static_cast<unsigned long>(fileSubtype));
      return std::wstring(L"Virtual Defice Identifier = ") + id;
    }
    case VFT_STATIC_LIB: return L"Static-link Library";
    default: return L"";
  }
}

std::wstring GetFileVersionString(const std::wstring& AFileName) {
  if (AFileName.empty() || !FileExists(AFileName)) return {};
  const VersionBlock block(AFileName);
  // Stops at the first translation that holds the string, even when its text is empty.
  for (const Translation& t : block.Translations()) {
    bool found = false;
    std::wstring text = block.String(t, L"FileVersion", &found);
    if (found) return text;
  }
  return {};
}

void ReadFileVersionInfo(const std::wstring& AFileName, TFileVersionInfo& AInfo) {
  AInfo = TFileVersionInfo{};
  AInfo.FileType = ShellTypeName(AFileName);
  const VersionBlock block(AFileName);
  if (block.Empty()) return;
  const std::vector<Translation> translations = block.Translations();
  if (!translations.empty()) {
    const Translation& t = translations.front();
    const std::pair<const wchar_t*, std::wstring*> strings[] = {
        {L"CompanyName", &AInfo.CompanyName},           {L"FileDescription", &AInfo.FileDescription},
        {L"FileVersion", &AInfo.FileVersion},           {L"InternalName", &AInfo.InternalName},
        {L"LegalCopyRight", &AInfo.LegalCopyright},     {L"LegalTradeMarks", &AInfo.LegalTradeMarks},
        {L"OriginalFileName", &AInfo.OriginalFileName}, {L"ProductName", &AInfo.ProductName},
        {L"ProductVersion", &AInfo.ProductVersion},     {L"Comments", &AInfo.Comments},
        {L"SpecialBuild", &AInfo.SpecialBuildStr},      {L"PrivateBuild", &AInfo.PrivateBuildStr}};
    for (const auto& [name, field] : strings) *field = block.String(t, name);
  }
  if (AInfo.FileVersion.empty()) AInfo.FileVersion = GetFileVersionString(AFileName);
  if (const VS_FIXEDFILEINFO* fixed = block.Fixed()) {
    ReadFlags(*fixed, AInfo);
    AInfo.FileFunction = FileFunctionText(fixed->dwFileType, fixed->dwFileSubtype);
  }
}

}  // namespace tandu
