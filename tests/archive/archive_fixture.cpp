/*
 * Defines the item names the archive tests look up and builds paths and components from the test
 * executable's folder. Paths are plain concatenations, so ExeDir() must end in a separator.
 */
#include "archive_fixture.h"

#include "test_support.h"

namespace tandu::test {

const wchar_t kReadme[] = L"docs\\readme.txt";
const wchar_t kIntro[] = L"docs\\guide\\chapter1\\intro.txt";
const wchar_t kBigFile[] = L"bin\\app.dat";
const wchar_t kEmptyFile[] = L"empty.txt";
const wchar_t kUnicode[] = L"\u00DCn\u00EFc\u00F6d\u00E9\\Gr\u00FC\u00DFe \u2013 \u0416\u0438\u0437\u043D\u044C.txt";
const wchar_t kEmptyDir[] = L"emptydir";

std::wstring Fixture(const std::wstring& name) { return ExeDir() + name; }
std::wstring TreeFile(const std::wstring& storedPath) { return ExeDir() + L"tree\\" + storedPath; }

std::unique_ptr<TSevenZipEx> MakeComponent(const std::wstring& archive, std::vector<RecordedMessage>& messages) {
  auto zip = std::make_unique<TSevenZipEx>(Fixture(L"7zxa.dll"));
  // A bare name is taken from beside the executable; one with a backslash is used unchanged, so
  // subfolder archives must already be full paths.
  zip->SetSZFileName(archive.find(L'\\') == std::wstring::npos ? Fixture(archive) : archive);
  // Holds a reference: `messages` must outlive the component.
  zip->OnMessage = [&messages](TSevenZipEx&, int32_t code, const std::wstring& message, const std::wstring& file) {
    messages.push_back({code, message, file});
  };
  return zip;
}

}  // namespace tandu::test
