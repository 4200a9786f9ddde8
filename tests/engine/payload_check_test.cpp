// tandu-payload-check, as the build runs it on every payload it packs.
#include "archive/seven_zip.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace tandu::test {
namespace {

// Runs the check as a separate process and judges it by exit code and error text. Altered payloads
// are built from a copy of the staged items, so the shipped ones stay as they are.
class PayloadCheckTest : public ::testing::Test {
 protected:
  // Runs the check on `archive`; its exit code, its messages in `err`.
  int Check(const std::wstring& archive) {
    const std::wstring tool = ExeDir() + TANDU_CHECK_DIR L"tandu-payload-check.exe";
    // The redirection needs cmd, which strips the outermost pair of quotes; the extra pair leaves
    // the quoted paths inside intact.
    const std::wstring command = L"cmd /c \"\"" + tool + L"\" \"" + archive + L"\" --lib \"" + ExeDir() +
                                 L"7zip\\7z.dll\" 2>\"" + (dir / L"stderr.txt") + L"\"\"";
    const int code = RunProcess(command);
    // Replaced on each call, so a search in it concerns the latest check only.
    err = ReadFileBytes(dir / L"stderr.txt");
    return code;
  }
  // The shipped payload's staged items, changed by `change`, packed by the archive component.
  std::wstring Repacked(const std::wstring& name, void (*change)(const std::wstring& staging)) {
    const std::wstring staging = dir / name;
    EXPECT_EQ(0, RunProcess(L"cmd /c xcopy /e /i /q \"" + ExeDir() + L"payload\\staging\" \"" + staging + L"\""));
    change(staging + L"\\");
    TSevenZipEx zip(ExeDir() + L"7zip\\7z.dll");
    zip.SetSZFileName(staging + L".7z");
    // With the staging folder as root, items get relative names such as Icon\state_err.ico, the
    // form the check reports.
    zip.SetAddRootDir(staging);
    zip.SetAddOptions(AddRecurseDirs);
    zip.Files().AddString(staging + L"\\*.*");
    EXPECT_EQ(0, zip.Add());
    return staging + L".7z";
  }

  ScratchDir dir{L"tandu-payload-check"};
  std::string err;
};

TEST_F(PayloadCheckTest, ShippedPayloadMatchesTheManifest) {
  EXPECT_EQ(0, Check(ExeDir() + L"payload\\payload.7z")) << err;
  // Repacking without a change must pass too, which ties the refusals in the next test to the
  // changed item.
  EXPECT_EQ(0, Check(Repacked(L"same", [](const std::wstring&) {}))) << err;
}

TEST_F(PayloadCheckTest, RefusesAPayloadLackingAnItemOrCarryingAnUnusedOne) {
  const std::wstring lacking =
      Repacked(L"lacking", [](const std::wstring& s) { ::DeleteFileW((s + L"Icon\\state_err.ico").c_str()); });
  EXPECT_EQ(1, Check(lacking));
  EXPECT_NE(std::string::npos, err.find("lacks an item the manifest extracts: Icon\\state_err.ico")) << err;

  const std::wstring extra =
      Repacked(L"extra", [](const std::wstring& s) { WriteFileBytes(s + L"Language\\klingon.xml", "<x/>"); });
  EXPECT_EQ(1, Check(extra));
  EXPECT_NE(std::string::npos, err.find("carries an item the manifest never extracts: Language\\klingon.xml")) << err;

  // An unreadable archive also gives exit code 1, so only the message tells it from a mismatch.
  EXPECT_EQ(1, Check(dir / L"missing.7z"));
  EXPECT_NE(std::string::npos, err.find("cannot be read")) << err;
}

}  // namespace
}  // namespace tandu::test
