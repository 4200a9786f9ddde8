// The demo payload, checked with Windows' own means: the archive listed and extracted by the
// Windows 7-Zip, the shell extensions registered by regsvr32, version resources read back,
// icons loaded, language files parsed by MSXML.
#include <windows.h>

#include <msxml2.h>
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/copy_file_action.h"
#include "engine/install_manifest.h"
#include "engine/server_registration.h"
#include "sysutil/registry.h"
#include "sysutil/win_handles.h"
#include "test_support.h"
#include "wait.h"

namespace {

using tandu::test::ExeDir;
using tandu::test::ListDir;
using tandu::test::Narrow;
using tandu::test::Quoted;
using tandu::test::ReadFileBytes;
using tandu::test::ScratchDir;
using tandu::test::Widen;

// The installation's archive items, read from the manifest's copy actions; "reported" rows
// (their result goes to the details log) fail visibly when missing, so the payload must hold
// them. The others may be left out.
struct ManifestItem {
  std::wstring name;
  bool reported;
};

std::vector<ManifestItem> ManifestItems() {
  tandu::ResetManifest();
  tandu::BuildManifest();
  std::vector<ManifestItem> items;
  for (int i = 0; i < tandu::InstallActions.Count(); ++i) {
    const auto* copy = dynamic_cast<const tandu::TCopyFileAction*>(tandu::InstallActions.GetAction(i));
    if (!copy) continue;
    items.push_back(
        {copy->FileInArcRelName.empty() ? copy->InstallRelFileName : copy->FileInArcRelName, copy->AddResultToDetails});
  }
  return items;
}

// The versions are stored in the Registered subkey, but the cleanup and the last check of the
// registration test name this parent, so a parent key left behind empty counts as a trace too.
const wchar_t kStandInKey[] = L"Software\\TanduStandIn";
const wchar_t kRegisteredKey[] = L"Software\\TanduStandIn\\Registered";

// The folder names end with a backslash, so callers append a file name directly.
std::wstring PayloadDir() { return ExeDir() + L"payload\\"; }
std::wstring StagingDir() { return PayloadDir() + L"staging\\"; }

std::wstring SevenZip() { return Quoted(ExeDir() + L"7zip\\7z.exe"); }

// Item paths of the payload archive as the Windows 7-Zip reports them (files only).
std::set<std::wstring> ListArchive() {
  std::string listing;
  // -slt prints one "Name = value" line per property and -ba leaves out the heading, whose own
  // Path line would otherwise be read as an item. A failure is an EXPECT because ASSERT macros
  // cannot be used in a function that returns a value.
  EXPECT_EQ(tandu::test::RunProcess(SevenZip() + L" l -slt -ba " + Quoted(PayloadDir() + L"payload.7z"), listing), 0);
  std::set<std::wstring> items;
  std::istringstream lines(listing);
  std::string line, path;
  while (std::getline(lines, line)) {
    // getline splits at the line feed and leaves the carriage return of Windows output, which
    // would spoil the exact comparison below.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("Path = ", 0) == 0) path = line.substr(7);
    // An item's Path line comes before its other properties, so path still holds the current item
    // here: "Path = Icon\state_on.ico" gives "Icon\state_on.ico" after the 7 characters are cut.
    // Either property marks a file, and the set absorbs an item that matches both.
    if (line == "Folder = -" || line.rfind("Attributes = A", 0) == 0) items.insert(Widen(path));
  }
  return items;
}

// Checks both directions: each reported item must be in the archive, and each archived file must
// be known to the manifest. An item that is not reported goes into the known set without being
// required.
TEST(PayloadArchive, HoldsEveryReportedManifestItemAndNothingElse) {
  const std::set<std::wstring> items = ListArchive();
  const std::vector<ManifestItem> manifestItems = ManifestItems();
  // Must be changed together with the manifest's copy actions. It also stops the test on an empty
  // manifest, with which the first loop would pass without checking anything.
  ASSERT_EQ(manifestItems.size(), 39u);
  std::set<std::wstring> known;
  for (const auto& item : manifestItems) {
    known.insert(item.name);
    if (item.reported) {
      EXPECT_TRUE(items.count(item.name)) << Narrow(item.name);
    }
  }
  for (const auto& item : items) EXPECT_TRUE(known.count(item)) << "not in the manifest: " << Narrow(item);
}

// The setup extracts every item in one pass, so the payload is packed solid: one block, one
// decoding, about half the size of a non-solid archive.
TEST(PayloadArchive, IsPackedSolid) {
  // Without -ba, since the Solid property stands in the archive's heading and not among the items.
  std::string text;
  ASSERT_EQ(tandu::test::RunProcess(SevenZip() + L" l -slt " + Quoted(PayloadDir() + L"payload.7z"), text), 0);
  EXPECT_NE(text.find("Solid = +"), std::string::npos) << text.substr(0, 600);
}

TEST(PayloadArchive, ExtractsToTheStagedFilesByteForByte) {
  ScratchDir scratch(L"payload-extract");
  // The x command keeps the folders of the items, -y answers prompts that would otherwise wait for
  // input, and -o takes its folder without a space in between.
  ASSERT_EQ(tandu::test::RunProcess(SevenZip() + L" x -y -bso0 -o" + Quoted(scratch / L"out") + L" " +
                                    Quoted(PayloadDir() + L"payload.7z")),
            0);
  for (const auto& item : ListArchive()) {
    // Stops here on a missing file, so that the comparison below always has an extracted file to
    // read.
    ASSERT_TRUE(tandu::test::FileExists(scratch / (L"out\\" + item))) << Narrow(item);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both binary contents on a
    // mismatch.
    EXPECT_TRUE(ReadFileBytes(scratch / (L"out\\" + item)) == ReadFileBytes(StagingDir() + item)) << Narrow(item);
  }
}

// Returns bare names without the folder. A pattern such as *.dll can match a folder as well, so
// entries with the directory attribute are dropped.
std::vector<std::wstring> FilesIn(const std::wstring& dir, const std::wstring& pattern) {
  std::vector<std::wstring> names;
  for (const auto& entry : ListDir(dir, pattern)) {
    if (!(entry.attributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(entry.name);
  }
  return names;
}

// The value's name is the library's file name. A missing key, a missing value and data that cannot
// be read as text all give false, so the same call serves to show that a library is no longer
// registered, even when the whole key is gone.
bool ReadRegisteredVersion(const std::wstring& name, std::wstring* version) {
  tandu::RegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, kRegisteredKey, KEY_QUERY_VALUE) != ERROR_SUCCESS) return false;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
  return key.QueryValue(name, type, data) == ERROR_SUCCESS && tandu::StringOfValue(type, data, *version);
}

bool KeyExists(const wchar_t* path) { return tandu::RegKeyExists(HKEY_LOCAL_MACHINE, path, false); }

// Built from the system directory, so the search path has no say in which regsvr32 runs.
std::wstring Regsvr32() {
  wchar_t system[MAX_PATH];
  GetSystemDirectoryW(system, MAX_PATH);
  return Quoted(std::wstring(system) + L"\\regsvr32.exe");
}

TEST(StandInExtension, RegistersThroughRegsvr32AndUnregistersWithoutTrace) {
  // Held for the whole test, so the key is also removed when an assertion ends the test between
  // registering and unregistering.
  tandu::test::RegKeyCleanup cleanup(HKEY_LOCAL_MACHINE, kStandInKey);
  ScratchDir scratch(L"payload-regsvr");
  const wchar_t* const extensions[] = {L"Extension64.dll", L"CtxMenu64.dll", L"FileHook64.dll"};
  for (const wchar_t* name : extensions) {
    ASSERT_TRUE(CopyFileW((StagingDir() + name).c_str(), (scratch / name).c_str(), FALSE)) << Narrow(name);
    // /s suppresses the message boxes of regsvr32, which would wait for a click. Success is read
    // from the exit code instead.
    ASSERT_EQ(tandu::test::RunProcess(Regsvr32() + L" /s " + Quoted(scratch / name)), 0) << Narrow(name);
  }
  // A second loop, run when all three are registered, so that one registration overwriting
  // another's value would show.
  for (const wchar_t* name : extensions) {
    std::wstring version;
    ASSERT_TRUE(ReadRegisteredVersion(name, &version)) << Narrow(name);
    EXPECT_EQ(version, TANDU_PAYLOAD_VERSION);
  }
  // Each value must be gone right after its own library is unregistered, while the parent key has
  // to be gone only after the last one.
  for (const wchar_t* name : extensions) {
    ASSERT_EQ(tandu::test::RunProcess(Regsvr32() + L" /u /s " + Quoted(scratch / name)), 0) << Narrow(name);
    std::wstring version;
    EXPECT_FALSE(ReadRegisteredVersion(name, &version)) << Narrow(name);
  }
  EXPECT_FALSE(KeyExists(kStandInKey));
  // Unregistering what is not registered succeeds too.
  EXPECT_EQ(tandu::test::RunProcess(Regsvr32() + L" /u /s " + Quoted(scratch / extensions[0])), 0);
}

// The setup's own registration, one library of each width: on 64-bit Windows the 32-bit setup
// hands a 64-bit library to the native tool through Sysnative (the System folder it sees is the
// 32-bit one), the x86-64 build a 32-bit library to the SysWOW64 tool.
TEST(StandInExtension, TheSetupRegistersAndUnregistersBothWidths) {
  tandu::test::RegKeyCleanup cleanup(HKEY_LOCAL_MACHINE, kStandInKey);
  ScratchDir scratch(L"payload-setup-reg");
  for (const wchar_t* name : {L"Extension.dll", L"Extension64.dll"}) {
    SCOPED_TRACE(Narrow(name));
    ASSERT_TRUE(CopyFileW((StagingDir() + name).c_str(), (scratch / name).c_str(), FALSE));
    ASSERT_TRUE(tandu::RegisterServer(scratch / name));
    std::wstring version;
    // The registration's own tool is not waited for.
    EXPECT_TRUE(tandu::test::WaitUntil(
        "the registered version of " + Narrow(name), [&] { return ReadRegisteredVersion(name, &version); }, 30000));
    EXPECT_EQ(version, TANDU_PAYLOAD_VERSION);

    EXPECT_TRUE(tandu::UnregisterServer(scratch / name));
    EXPECT_FALSE(ReadRegisteredVersion(name, &version));
  }
  EXPECT_FALSE(KeyExists(kStandInKey));
}

std::wstring VersionString(const std::vector<BYTE>& info, const std::wstring& name) {
  wchar_t* text = nullptr;
  UINT len = 0;
  if (!VerQueryValueW(info.data(), (L"\\StringFileInfo\\040904B0\\" + name).c_str(), reinterpret_cast<void**>(&text),
                      &len) ||
      !text)
    return L"<missing>";
  return std::wstring(text);
}

// The folder is relative to the test program's and ends with a backslash; the version must have
// four numeric parts, or the test stops at swscanf.
struct PayloadVersion {
  const wchar_t* dir;
  const wchar_t* version;
};

TEST(PayloadLibraries, VersionResourcesCarryTheConfiguredVersion) {
  const PayloadVersion payloads[] = {{L"payload\\staging\\", TANDU_PAYLOAD_VERSION},
                                     {L"payload-v2\\staging\\", TANDU_PAYLOAD_V2_VERSION}};
  for (PayloadVersion p : payloads) {
    unsigned a = 0, b = 0, c = 0, d = 0;
    ASSERT_EQ(swscanf(p.version, L"%u.%u.%u.%u", &a, &b, &c, &d), 4);
    const std::wstring dir = ExeDir() + p.dir;
    const std::vector<std::wstring> libraries = FilesIn(dir, L"*.dll");
    EXPECT_FALSE(libraries.empty()) << Narrow(dir);
    for (const auto& name : libraries) {
      SCOPED_TRACE(Narrow(dir + name));
      const std::wstring path = dir + name;
      DWORD handle = 0;
      DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
      ASSERT_GT(size, 0u);
      std::vector<BYTE> info(size);
      ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));
      VS_FIXEDFILEINFO* fixed = nullptr;
      UINT len = 0;
      ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &len));
      EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(b, a));
      EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(d, c));
      EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
      WORD* translation = nullptr;
      ASSERT_TRUE(
          VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &len));
      ASSERT_GE(len, 4u);
      EXPECT_EQ(translation[0], 0x0409);
      EXPECT_EQ(translation[1], 0x04B0);
      EXPECT_EQ(VersionString(info, L"FileVersion"), p.version);
      EXPECT_EQ(VersionString(info, L"ProductVersion"), p.version);
      EXPECT_EQ(VersionString(info, L"CompanyName"), L"Tandu");
      EXPECT_EQ(VersionString(info, L"ProductName"), L"Tandu");
      EXPECT_EQ(VersionString(info, L"OriginalFilename"), name);
      EXPECT_NE(VersionString(info, L"FileDescription"), L"<missing>");
    }
  }
}

// Runs a copy in the scratch folder because the record is written beside the program, as its path
// plus ".args". The record must hold the arguments as given, with quotes and inner space, without
// the program's own path, and end with a line break.
TEST(StandInUninstaller, RecordsItsCommandLineAndExits) {
  ScratchDir scratch(L"payload-uninst");
  const std::wstring exe = scratch / L"Uninstall.exe";
  ASSERT_TRUE(CopyFileW((StagingDir() + L"Uninstall.exe").c_str(), exe.c_str(), FALSE));
  EXPECT_EQ(tandu::test::RunProcess(Quoted(exe) + L" /S \"a b\""), 0);
  EXPECT_EQ(ReadFileBytes(exe + L".args"), "/S \"a b\"\r\n");
}

// Centre pixel of an icon drawn on white, and whether the corner stayed white (transparent).
struct IconSample {
  COLORREF centre;
  bool cornerTransparent;
};

// Draws into a bitmap in memory and reads both pixels before anything is released. DI_NORMAL
// applies the icon's mask, so transparent pixels leave the white background as it was.
IconSample SampleIcon(HICON icon, int size) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made to match the screen and not dc: a new memory DC holds a monochrome bitmap, and one
  // compatible with it would lose the colours.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, size, size);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, size, size};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
  IconSample sample{GetPixel(dc, size / 2, size / 2), GetPixel(dc, 0, 0) == RGB(255, 255, 255)};
  // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return sample;
}

TEST(PayloadData, StateIconsLoadAtBothSizesInTheirColour) {
  struct Case {
    const wchar_t* file;
    int strongest;  // 0 red, 1 green, 2 blue
  };
  const Case cases[] = {{L"state_on.ico", 2}, {L"state_ok.ico", 1}, {L"state_err.ico", 0}, {L"state_upd.ico", 0}};
  for (const Case& c : cases) {
    for (int size : {16, 32}) {
      SCOPED_TRACE(Narrow(c.file) + " " + std::to_string(size));
      HICON icon = static_cast<HICON>(
          LoadImageW(nullptr, (StagingDir() + L"Icon\\" + c.file).c_str(), IMAGE_ICON, size, size, LR_LOADFROMFILE));
      ASSERT_NE(icon, nullptr);
      IconSample sample = SampleIcon(icon, size);
      DestroyIcon(icon);
      // The order red, green, blue matches the indexes in Case::strongest.
      const int channels[] = {GetRValue(sample.centre), GetGValue(sample.centre), GetBValue(sample.centre)};
      for (int i = 0; i < 3; ++i) {
        if (i != c.strongest) {
          // Strictly greater, so a centre left white fails, with all channels at 255. For
          // state_err.ico a centre of (200, 40, 30) would pass.
          EXPECT_GT(channels[c.strongest], channels[i]);
        }
      }
      EXPECT_TRUE(sample.cornerTransparent);
    }
  }
}

// The offset after "startxref", and the xref table's entries, checked against the objects.
TEST(PayloadData, GuidePdfHasAValidCrossReferenceTable) {
  const std::string pdf = ReadFileBytes(StagingDir() + L"Getting Started with Tandu.pdf");
  ASSERT_EQ(pdf.rfind("%PDF-1.", 0), 0u);
  ASSERT_GE(pdf.size(), 6u);
  EXPECT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
  // Searches from the end for the last marker. The number starts 10 characters later, after the
  // word and its line feed.
  const size_t startxref = pdf.rfind("startxref\n");
  ASSERT_NE(startxref, std::string::npos);
  const size_t xref = std::stoul(pdf.substr(startxref + 10));
  // compare throws when its position lies beyond the end of the string, so the offset is checked
  // first.
  ASSERT_LT(xref, pdf.size());
  ASSERT_EQ(pdf.compare(xref, 7, "xref\n0 "), 0);
  size_t pos = xref + 7;
  const int count = std::stoi(pdf.substr(pos));
  pos = pdf.find('\n', pos) + 1;
  ASSERT_GT(count, 1);
  EXPECT_EQ(pdf.compare(pos, 20, "0000000000 65535 f \n"), 0);
  // Entries are exactly 20 bytes, so entry n starts at pos + 20 * n. For n = 1, "0000000015 00000
  // n \n" gives offset 15, where the text "1 0 obj" must begin. Entry 0 heads the list of free
  // objects and was checked above.
  for (int n = 1; n < count; ++n) {
    const std::string entry = pdf.substr(pos + 20 * n, 20);
    ASSERT_EQ(entry.substr(10), " 00000 n \n") << entry;
    const size_t offset = std::stoul(entry.substr(0, 10));
    const std::string header = std::to_string(n) + " 0 obj";
    EXPECT_EQ(pdf.compare(offset, header.size(), header), 0) << "object " << n;
  }
  // The count includes entry 0. The search starts at the table, so a match in the objects before
  // it does not count.
  EXPECT_NE(pdf.find("/Size " + std::to_string(count) + " /Root 1 0 R", pos), std::string::npos);
  // The space after the name keeps /Type /Pages from matching.
  EXPECT_NE(pdf.find("/Type /Page "), std::string::npos);
}

TEST(PayloadData, LanguageFilesParseWithMsxml) {
  // Declared before the COM pointers of the loop, so these are released before COM is shut down.
  const tandu::win::ComInit com(COINIT_APARTMENTTHREADED);
  ASSERT_TRUE(com.Initialised());
  CLSID clsid;
  ASSERT_TRUE(SUCCEEDED(CLSIDFromProgID(L"Msxml2.DOMDocument.6.0", &clsid)));
  const std::vector<std::wstring> files = FilesIn(StagingDir() + L"Language\\", L"*.xml");
  EXPECT_FALSE(files.empty());
  for (const auto& name : files) {
    SCOPED_TRACE(Narrow(name));
    tandu::win::ComPtr<IXMLDOMDocument> doc;
    ASSERT_TRUE(SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument, doc.PutVoid())));
    VARIANT path;
    VariantInit(&path);
    path.vt = VT_BSTR;
    path.bstrVal = SysAllocString((StagingDir() + L"Language\\" + name).c_str());
    VARIANT_BOOL loaded = VARIANT_FALSE;
    // Has to come before load, which could otherwise return while the document is still being
    // read.
    doc->put_async(VARIANT_FALSE);
    // A file that does not parse makes load return S_FALSE, which SUCCEEDED accepts, so the loaded
    // flag is checked too.
    EXPECT_TRUE(SUCCEEDED(doc->load(path, &loaded)) && loaded == VARIANT_TRUE);
    VariantClear(&path);
    tandu::win::ComPtr<IXMLDOMNodeList> texts;
    BSTR query = SysAllocString(L"/TanduClientLanguage/Text");
    long count = 0;
    // A failed query leaves count at 0, which the check below reports like a file without texts.
    if (SUCCEEDED(doc->selectNodes(query, texts.Put())) && texts) texts->get_length(&count);
    SysFreeString(query);
    EXPECT_GT(count, 0);
  }
}

}  // namespace
