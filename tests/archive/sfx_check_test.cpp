// Self-extracting files: a stand-in stub (built here) or a hand-made PE32 header with a 7z
// archive appended.
#include "archive/archive_errors.h"
#include "archive/seven_zip.h"
#include "archive/sfx_check.h"
#include "archive_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <ostream>
#include <string>

namespace tandu::test {
namespace {

int64_t SizeOf(const std::wstring& path) { return static_cast<int64_t>(ReadFileBytes(path).size()); }

void Put(std::string& bytes, size_t offset, uint32_t value, size_t width) {
  std::memcpy(&bytes[offset], &value, width);
}

// A 32-bit PE image's headers (optional header of 224 bytes) with two sections whose raw
// data is listed out of file order; the image ends at 0x600.
std::string Pe32Image() {
  std::string image(0x600, 'x');
  std::memset(&image[0], 0, 0x200);
  image[0] = 'M';
  image[1] = 'Z';
  Put(image, 0x3C, 0x40, 4);  // e_lfanew
  std::memcpy(&image[0x40], "PE\0\0", 4);
  Put(image, 0x44, IMAGE_FILE_MACHINE_I386, 2);  // Machine
  Put(image, 0x46, 2, 2);                        // NumberOfSections
  Put(image, 0x54, 224, 2);                      // SizeOfOptionalHeader
  Put(image, 0x58, IMAGE_NT_OPTIONAL_HDR32_MAGIC, 2);
  const size_t table = 0x58 + 224;
  const uint32_t rawPointers[] = {0x400, 0x200};
  for (size_t i = 0; i < 2; ++i) {
    const size_t entry = table + i * sizeof(IMAGE_SECTION_HEADER);
    Put(image, entry + offsetof(IMAGE_SECTION_HEADER, SizeOfRawData), 0x200, 4);
    Put(image, entry + offsetof(IMAGE_SECTION_HEADER, PointerToRawData), rawPointers[i], 4);
  }
  return image;
}

// What Authenticode signing does to an executable: zero bytes up to a multiple of 8, then a
// certificate table (a WIN_CERTIFICATE) that the security directory names. `before` stands
// for bytes that were appended before the signing.
std::string Signed(std::string image, const std::string& before = "") {
  image += before;
  image.append((8 - image.size() % 8) % 8, '\0');
  const uint32_t table = static_cast<uint32_t>(image.size());
  std::string certificate(0x300, 'c');
  Put(certificate, 0, static_cast<uint32_t>(certificate.size()), 4);  // dwLength
  Put(certificate, 4, 0x0200, 2);                                     // wRevision: WIN_CERT_REVISION_2_0
  Put(certificate, 6, 0x0002, 2);  // wCertificateType: WIN_CERT_TYPE_PKCS_SIGNED_DATA
  uint32_t pe = 0;
  std::memcpy(&pe, &image[0x3C], 4);
  const size_t optional = pe + 4 + sizeof(IMAGE_FILE_HEADER);
  uint16_t magic = 0;
  std::memcpy(&magic, &image[optional], 2);
  const size_t directories =
      optional + (magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC ? offsetof(IMAGE_OPTIONAL_HEADER64, DataDirectory)
                                                         : offsetof(IMAGE_OPTIONAL_HEADER32, DataDirectory));
  const size_t security = directories + IMAGE_DIRECTORY_ENTRY_SECURITY * sizeof(IMAGE_DATA_DIRECTORY);
  Put(image, security, table, 4);
  Put(image, security + 4, static_cast<uint32_t>(certificate.size()), 4);
  return image + certificate;
}

class SfxTest : public ::testing::Test {
 protected:
  // Lists the file and extracts one item the way the installer does.
  void ExpectArchiveUsable(const std::wstring& sfx) {
    auto zip = MakeComponent(sfx, messages);
    EXPECT_EQ(kItemCount, zip->List());
    zip->SetExtrBaseDir(out.Path());
    zip->Files().Clear();
    zip->Files().AddString(std::to_wstring(zip->GetIndexByFilename(kReadme)));
    EXPECT_EQ(1, zip->Extract(false, L"from-sfx.txt"));
    EXPECT_EQ(ReadFileBytes(TreeFile(kReadme)), ReadFileBytes(out / L"from-sfx.txt"));
    EXPECT_TRUE(messages.empty());
  }

  std::vector<RecordedMessage> messages;
  ScratchDir out{L"tandu-sfx"};
};

TEST_F(SfxTest, SignatureInsideTheScanWindow) {
  auto zip = MakeComponent(L"sfx_window.exe", messages);
  ASSERT_TRUE(zip->SFXCheck(Fixture(L"sfx_window.exe")));
  EXPECT_TRUE(zip->IsSFX());
  EXPECT_EQ(SizeOf(Fixture(L"sfx_stub_window.exe")), zip->SFXOffset());
  EXPECT_GE(zip->SFXOffset(), kSFXScanStart);
  EXPECT_LE(zip->SFXOffset(), kSFXScanStart + kSFXScanLength - 6);
  ExpectArchiveUsable(Fixture(L"sfx_window.exe"));
}

TEST_F(SfxTest, SignatureWhereThe64BitImageEnds) {
  auto zip = MakeComponent(L"sfx_tail.exe", messages);
  ASSERT_TRUE(zip->SFXCheck(Fixture(L"sfx_tail.exe")));
  EXPECT_EQ(SizeOf(Fixture(L"sfx_stub_tail.exe")), zip->SFXOffset());
  EXPECT_GT(zip->SFXOffset(), kSFXScanStart + kSFXScanLength);
  ExpectArchiveUsable(Fixture(L"sfx_tail.exe"));
}

TEST_F(SfxTest, SignatureWhereThe32BitImageEnds) {
  WriteFileBytes(out / L"pe32.exe", Pe32Image() + ReadFileBytes(Fixture(L"nonsolid_lzma.7z")));
  auto zip = MakeComponent(out / L"pe32.exe", messages);
  ASSERT_TRUE(zip->SFXCheck(out / L"pe32.exe"));
  EXPECT_EQ(0x600, zip->SFXOffset());
  ExpectArchiveUsable(out / L"pe32.exe");
}

TEST_F(SfxTest, ExecutableWithoutArchiveGivesCode7) {
  // Upper-case extension; a real image, and one whose sections end exactly at the file's end.
  WriteFileBytes(out / L"STUB.EXE", ReadFileBytes(Fixture(L"sfx_stub_window.exe")));
  WriteFileBytes(out / L"PE32.EXE", Pe32Image());
  for (const std::wstring& name : {out / L"STUB.EXE", out / L"PE32.EXE"}) {
    messages.clear();
    auto zip = MakeComponent(name, messages);
    EXPECT_EQ(-1, zip->List());
    EXPECT_EQ(-1, zip->Extract());
    EXPECT_FALSE(zip->IsSFX());
    ASSERT_EQ(2u, messages.size());
    EXPECT_EQ(7, messages[0].code);
    EXPECT_EQ(L"File is not an 7z SFX archive", messages[0].message);
    EXPECT_EQ(name, messages[0].file);
  }
}

TEST_F(SfxTest, OnlyExeNamesAreChecked) {
  auto zip = MakeComponent(L"sfx_window.exe", messages);
  ASSERT_TRUE(zip->SFXCheck(Fixture(L"sfx_window.exe")));
  const int64_t offset = zip->SFXOffset();
  // Same bytes under another extension: not checked, the earlier result stays.
  WriteFileBytes(out / L"sfx.bin", ReadFileBytes(Fixture(L"sfx_window.exe")));
  EXPECT_FALSE(zip->SFXCheck(out / L"sfx.bin"));
  EXPECT_TRUE(zip->IsSFX());
  EXPECT_EQ(offset, zip->SFXOffset());
}

// A signed self-extracting file: the certificate table and the zeros that align it are not
// archive data (they gave code 16, data after the end). The window stub with 0 to 7 bytes
// after it moves the archive's end through every alignment (0 to 7 zeros before the table);
// the tail stub finds its archive where the image ends. unsfx leaves the table behind.
struct SignedCase {
  const wchar_t* stub;
  size_t gap;  // bytes between the stub and the archive
};
void PrintTo(const SignedCase& c, std::ostream* os) { *os << Narrow(c.stub) << " + " << c.gap; }

class SignedSfxTest : public SfxTest, public ::testing::WithParamInterface<SignedCase> {};

TEST_P(SignedSfxTest, ReadsWithoutItsCertificateTable) {
  const SignedCase& c = GetParam();
  const std::string archive = ReadFileBytes(Fixture(L"nonsolid_lzma.7z"));
  const std::string stub = ReadFileBytes(Fixture(c.stub)) + std::string(c.gap, 'x');
  const std::wstring name = out / L"signed.exe";
  WriteFileBytes(name, Signed(stub + archive));
  ExpectArchiveUsable(name);

  auto zip = MakeComponent(name, messages);
  ASSERT_TRUE(zip->SFXCheck(name));
  EXPECT_EQ(static_cast<int64_t>(stub.size()), zip->SFXOffset());
  ASSERT_TRUE(zip->ConvertSFXto7z(name));
  EXPECT_EQ(archive, ReadFileBytes(out / L"signed.7z"));
}

const SignedCase kSignedCases[] = {
    {L"sfx_stub_tail.exe", 0},   {L"sfx_stub_window.exe", 0}, {L"sfx_stub_window.exe", 1},
    {L"sfx_stub_window.exe", 2}, {L"sfx_stub_window.exe", 3}, {L"sfx_stub_window.exe", 4},
    {L"sfx_stub_window.exe", 5}, {L"sfx_stub_window.exe", 6}, {L"sfx_stub_window.exe", 7},
};
INSTANTIATE_TEST_SUITE_P(EachStub, SignedSfxTest, ::testing::ValuesIn(kSignedCases),
                         [](const ::testing::TestParamInfo<SignedCase>& info) {
                           const std::wstring stub = info.param.stub;
                           return Narrow(stub.substr(0, stub.find(L'.'))) + "_gap" + std::to_string(info.param.gap);
                         });

TEST_F(SfxTest, BytesAppendedBeforeTheSigningAreStillDataAfterTheEnd) {
  const std::string archive = ReadFileBytes(Fixture(L"nonsolid_lzma.7z"));
  for (const std::string& junk : {std::string("junk"), std::string(12, '\0'), std::string(64, 'j')}) {
    SCOPED_TRACE(std::to_string(junk.size()) + " bytes");
    const std::wstring name = out / L"signed-junk.exe";
    WriteFileBytes(name, Signed(ReadFileBytes(Fixture(L"sfx_stub_tail.exe")) + archive, junk));
    messages.clear();
    auto zip = MakeComponent(name, messages);
    EXPECT_EQ(-1, zip->List());
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(kErrDataAfterEnd, messages[0].code);
  }
}

}  // namespace
}  // namespace tandu::test
