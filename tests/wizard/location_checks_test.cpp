// The location page's checks when it is left: a folder that is not on a hard drive, a drive without
// room, a folder that cannot be made or written, each refused with the real message dialog
// (answered through the modal driver), in the user's language; a network drive and exact
// free-space figures come through DriveServices.
#include <gtest/gtest.h>
#include <windows.h>

#include <sddl.h>

#include <memory>
#include <string>

#include "i18n/language_selection.h"
#include "i18n/languages.h"
#include "i18n/translation.h"
#include "modal_driver.h"
#include "saved_globals.h"
#include "sysutil/file_paths.h"
#include "sysutil/folder_security.h"
#include "sysutil/system_paths.h"
#include "test_support.h"
#include "ui/form.h"
#include "ui/layout_direction.h"
#include "ui_driver.h"
#include "wizard/install_location.h"
#include "wizard/install_pages.h"
#include "wizard/location_page.h"
#include "wizard/message_dialog.h"
#include "wizard/wizard_ids.h"

using namespace tandu;
namespace drv = tandu::test::ui;

namespace {

class LocationChecks : public ::testing::Test {
 protected:
  void SetUp() override { PublishTranslation(std::make_unique<TPTranslation>(lEnglish)); }
  void TearDown() override {
    DriveServices = saved_;
    FreeTranslation();
  }
  // Leaves the page (forward or back); when error is not empty, the page must show it in an error
  // dialog, which is answered, else no window at all. Returns the text the dialog showed.
  std::wstring LeaveAndReadError(const std::wstring& path, bool forward, bool& left, const std::wstring& error) {
    ui::Form form(L"Tandu", 504, 324);
    TFormDefLocation page(form);
    page.DE_Location.SetText(path);
    std::wstring shown;
    const auto leave = [&] { left = page.OnAfterPage(ipLocation, forward); };
    if (error.empty()) {
      drv::ExpectNoWindow("leaving the location page for " + test::Narrow(path), leave);
      return shown;
    }
    drv::DriveModal({L"Error", kMessageText}, leave, [&](HWND dialog) {
      shown = drv::Text(drv::FindControl(dialog, kMessageText));
      drv::Click(drv::FindControl(dialog, kMessageButtonOK));
    });
    return shown;
  }
  static unsigned NetworkDrive(const std::wstring&) { return DRIVE_REMOTE; }
  static inline uint64_t freeBytes = 0;
  static bool FixedFree(const std::wstring&, uint64_t& bytes) {
    bytes = freeBytes;
    return true;
  }
  DriveCalls saved_ = DriveServices;
};

TEST_F(LocationChecks, RefusedPathsStayWithTheirErrorForwardAndBack) {
  const std::wstring notHardDrive = L"Tandu can be installed to a hard drive only.";
  const std::wstring noSpace = L"This drive does not have enough space for the installation.";
  struct Case {
    const wchar_t* path;
    bool network;
    uint64_t free;
    bool forward;
    std::wstring error;
  };
  const Case cases[] = {
      {L"\\\\server\\share\\Tandu\\", false, 0, true, notHardDrive},
      {L"\\\\server\\share\\Tandu\\", false, 0, false, notHardDrive},  // "< Prev" checks too
      {L"N:\\Apps\\Tandu\\", true, 0, true, notHardDrive},             // a network drive
      {L"N:\\Apps\\Tandu\\", true, 0, false, notHardDrive},
      {L"C:\\Apps\\Tandu\\", false, 52428800, true, noSpace},  // exactly 50 MiB
      {L"c:\\Apps\\Tandu\\", false, 52428801, true, L""},      // one byte more
  };
  for (const Case& c : cases) {
    DriveServices = saved_;
    if (c.network) DriveServices.driveType = NetworkDrive;
    if (c.free) {
      freeBytes = c.free;
      DriveServices.freeBytes = FixedFree;
    }
    bool left = true;
    EXPECT_EQ(c.error, LeaveAndReadError(c.path, c.forward, left, c.error)) << test::Narrow(c.path);
    EXPECT_EQ(c.error.empty(), left) << test::Narrow(c.path);
  }
}

// The folder as a refusal names it: on its own line, a line may break after each delimiter.
std::wstring Named(const std::wstring& folder) {
  std::wstring shown = L"\n\n";
  for (wchar_t ch : ExcludeTrailingDelimiter(folder)) {
    shown += ch;
    if (ch == L'\\') shown += L'\u200B';
  }
  return shown;
}

const std::wstring kNameTaken =
    L"Tandu cannot be installed to this folder because a file has its name or the name of a folder on its path. "
    L"Please choose another folder.";
const std::wstring kLinked =
    L"Tandu cannot be installed to this folder because it or a folder on its path is a link to another place. "
    L"Please choose a folder that is not reached through a link.";

// A folder that cannot be made or written, or that is reached through a link, is refused with the
// text of its cause and the folder named; one that can is accepted, and the check leaves nothing
// behind (nothing is written through the link).
TEST_F(LocationChecks, AFolderThatCannotBeWrittenIsRefusedWithItsCause) {
  test::ScratchDir scratch;
  test::WriteFileBytes(scratch / L"file", "x");
  ASSERT_TRUE(CreateDirectoryW((scratch / L"target").c_str(), nullptr));
  ASSERT_TRUE(test::MakeLinuxLink(scratch / L"target", scratch / L"link"));
  struct Case {
    std::wstring path;
    std::wstring error;
  };
  const Case cases[] = {
      {scratch / L"file\\Tandu\\", kNameTaken + Named(scratch / L"file\\Tandu\\")},  // a file in the way
      {scratch / L"file\\", kNameTaken + Named(scratch / L"file\\")},                // at the name
      {scratch / L"link\\Tandu\\", kLinked + Named(scratch / L"link\\Tandu\\")},     // a link on the way
      {scratch / L"link\\", kLinked + Named(scratch / L"link\\")},
      {scratch / L"new\\deeper\\Tandu\\", L""},  // written in the folder that exists
      {scratch.Path(), L""},                     // an existing folder
  };
  for (const Case& c : cases) {
    bool left = false;
    EXPECT_EQ(test::Narrow(c.error), test::Narrow(LeaveAndReadError(c.path, true, left, c.error)))
        << test::Narrow(c.path);
    EXPECT_EQ(c.error.empty(), left) << test::Narrow(c.path);
  }
  EXPECT_FALSE(DirectoryExists(scratch / L"new")) << "the check leaves no folder";
  EXPECT_TRUE(DirectoryExists(scratch.Path()));
  for (const std::wstring& folder : {scratch.Path(), scratch / L"target\\"}) {
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW((folder + L"~*").c_str(), &found);
    EXPECT_EQ(INVALID_HANDLE_VALUE, find) << "nor a file in " << test::Narrow(folder);
    if (find != INVALID_HANDLE_VALUE) FindClose(find);
  }
}

// The write probe's causes, each with its own text: the system's answers come from the probe's
// codes (Wine shows no folder the administrators may not write).
TEST_F(LocationChecks, EachWriteFailureHasItsOwnText) {
  const TPTranslation& texts = *Translation();
  const std::wstring folder = L"C:\\Apps\\Tandu\\";
  const struct {
    DWORD error;
    const std::wstring* cause;
  } cases[] = {
      {ERROR_DIRECTORY, &texts.DialogMessages.FolderNameTaken},
      {ERROR_WRITE_PROTECT, &texts.DialogMessages.FolderReadOnly},
      {ERROR_ACCESS_DENIED, &texts.DialogMessages.FolderNoRights},
      {ERROR_DISK_FULL, &texts.DialogMessages.FolderNotWritable},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(test::Narrow(*c.cause + Named(folder)),
              test::Narrow(FolderRefusalText(RefusalForError(c.error), folder, texts)))
        << c.error;
  }
  EXPECT_EQ(L"", FolderRefusalText(RefusalForError(ERROR_SUCCESS), folder, texts));
  // Six causes, six texts.
  const std::wstring* all[] = {&texts.DialogMessages.FolderNameTaken, &texts.DialogMessages.FolderReadOnly,
                               &texts.DialogMessages.FolderNoRights,  &texts.DialogMessages.FolderNotWritable,
                               &texts.DialogMessages.FolderLinked,    &texts.DialogMessages.FolderOpenToOthers};
  for (size_t i = 0; i < std::size(all); ++i) {
    for (size_t j = i + 1; j < std::size(all); ++j) EXPECT_NE(*all[i], *all[j]) << i << " " << j;
  }
}

const std::wstring kOpenToOthers =
    L"Tandu cannot be installed to this folder because other users can change it or a folder that contains it. "
    L"Please choose a folder that only administrators can change.";

// A folder that other users could change, or one in a folder they could rename, is refused with
// its own message. Wine keeps no lists: they come through the security seam, everyone's for a
// folder named "Shared", the administrators' for any other.
TEST_F(LocationChecks, AFolderOthersCouldChangeIsRefused) {
  test::SavedGlobals<SecurityCalls> saved(SecurityServices);
  SecurityServices.getDacl = [](const std::wstring& path, PACL* dacl, PSECURITY_DESCRIPTOR* descriptor) -> DWORD {
    const bool shared = FileNamePart(path) == L"Shared";
    ConvertStringSecurityDescriptorToSecurityDescriptorW(shared ? L"D:(A;OICI;0x1301ff;;;WD)" : InstallFolderSddl,
                                                         SDDL_REVISION_1, descriptor, nullptr);
    BOOL present = FALSE, defaulted = FALSE;
    GetSecurityDescriptorDacl(*descriptor, &present, dacl, &defaulted);
    return ERROR_SUCCESS;
  };
  test::ScratchDir scratch;
  ASSERT_TRUE(CreateDirectoryW((scratch / L"Shared").c_str(), nullptr));
  const struct {
    std::wstring path, error;
  } cases[] = {
      // in a folder others may rename or empty
      {scratch / L"Shared\\Tandu\\", kOpenToOthers + Named(scratch / L"Shared\\Tandu\\")},
      // an existing folder others may change
      {scratch / L"Shared\\", kOpenToOthers + Named(scratch / L"Shared\\")},
      {scratch / L"Own\\Tandu\\", L""},
  };
  for (const auto& c : cases) {
    bool left = false;
    EXPECT_EQ(test::Narrow(c.error), test::Narrow(LeaveAndReadError(c.path, true, left, c.error)))
        << test::Narrow(c.path);
    EXPECT_EQ(c.error.empty(), left) << test::Narrow(c.path);
  }
}

// R: is a read-only file system of 100 MiB that the test run mounts and maps as a drive, where
// this machine lets it mount one: a fixed drive with room enough, on which nothing can be made.
// Wine answers a write there as refused (ERROR_ACCESS_DENIED) and reports no read-only volume, so
// the page tells the setup's rights; Windows answers ERROR_WRITE_PROTECT and reports
// FILE_READ_ONLY_VOLUME, which the page tells as a read-only drive (EachWriteFailureHasItsOwnText).
TEST_F(LocationChecks, AReadOnlyDriveIsRefused) {
  const bool readOnly =
      GetDriveTypeW(L"R:\\") == DRIVE_FIXED && HasEnoughSpace(L"R:\\") && !CreateDirectoryW(L"R:\\probe", nullptr);
  if (!readOnly) GTEST_SKIP() << "no read-only drive R: mapped on this machine";
  bool left = true;
  const std::wstring expected =
      L"Tandu cannot be installed to this folder because the setup is not allowed to write to it. Please choose "
      L"another folder." +
      Named(L"R:\\Tandu\\");
  EXPECT_EQ(test::Narrow(expected), test::Narrow(LeaveAndReadError(L"R:\\Tandu\\", true, left, expected)));
  EXPECT_FALSE(left);
}

// A refusal with a long folder wraps inside its dialog, which stays narrower than the wizard, in
// English, Thai, Arabic (mirrored, the folder reading left to right) and Russian; each is written
// as a screenshot.
TEST_F(LocationChecks, ARefusalWrapsInsideItsDialogInEveryScript) {
  test::ScratchDir scratch;
  test::WriteFileBytes(scratch / L"file", "x");
  const std::wstring path = scratch / L"file\\Programs of the whole family\\Cloud storage\\Tandu\\";
  for (TLang lang : {lEnglish, lThai, lArabic, lRussian}) {
    SCOPED_TRACE(test::Narrow(LanguageCodes[lang]));
    PublishTranslation(CreateTranslation(lang));
    ui::SetRightToLeftLayout(IsRightToLeft(lang));
    const TPTranslation& texts = *Translation();
    {
      ui::Form form(L"Tandu", 504, 324);
      TFormDefLocation page(form);
      page.DE_Location.SetText(path);
      drv::DriveModal(
          {texts.DialogMessages.ErrorTitle, kMessageText}, [&] { EXPECT_FALSE(page.OnAfterPage(ipLocation, true)); },
          [&](HWND dialog) {
            const HWND text = drv::FindControl(dialog, kMessageText);
            EXPECT_EQ(FolderRefusalText(FolderRefusal::kNameTaken, path, texts), drv::Text(text));
            const RECT label = drv::Rect96(text);
            EXPECT_LE(label.right - label.left, 400);
            EXPECT_GE(label.bottom - label.top, 3 * 13) << "the cause, a blank line, the folder";
            EXPECT_LT(drv::WindowSize96(dialog).cx, 504) << "narrower than the wizard";
            EXPECT_FALSE(drv::SaveScreenshot(dialog, std::wstring(L"refusal-") + LanguageCodes[lang]).empty());
            drv::Click(drv::FindControl(dialog, kMessageButtonOK));
          });
    }
    ui::SetRightToLeftLayout(false);
  }
}

// The location step in the user's language: the refusals, the folder button's name for screen
// readers (it shows a folder glyph, no text) and the two space figures, in Russian, Arabic and
// English, with a fixed drive whose free space the test sets.
TEST_F(LocationChecks, TheRefusalsTheFolderButtonAndTheSpaceSpeakTheLanguage) {
  struct Case {
    TLang lang;
    uint64_t free;
    std::wstring notHardDrive, required, available;
  };
  const Case cases[] = {
      {lRussian, 13421772800ull,  // 12.5 GiB
       L"Tandu \u043C\u043E\u0436\u043D\u043E \u0443\u0441\u0442\u0430\u043D\u043E\u0432\u0438\u0442\u044C "
       L"\u0442\u043E\u043B\u044C\u043A\u043E \u043D\u0430 \u0436\u0451\u0441\u0442\u043A\u0438\u0439 "
       L"\u0434\u0438\u0441\u043A.",
       L"\u0422\u0440\u0435\u0431\u0443\u0435\u0442\u0441\u044F \u043C\u0435\u0441\u0442\u0430: 50 \u041C\u0411",
       L"\u0414\u043E\u0441\u0442\u0443\u043F\u043D\u043E \u043D\u0430 \u0434\u0438\u0441\u043A\u0435: 12,5 "
       L"\u0413\u0411"},
      {lEnglish, 734003200ull,  // 700 MiB
       L"Tandu can be installed to a hard drive only.", L"Space required: 50 MB", L"Space available: 700 MB"},
      {lChinese, 2147483648ull, L"Tandu \u53EA\u80FD\u5B89\u88C5\u5230\u786C\u76D8\u4E0A\u3002",
       L"\u6240\u9700\u7A7A\u95F4\uFF1A50 MB", L"\u53EF\u7528\u7A7A\u95F4\uFF1A2.0 GB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(test::Narrow(LanguageCodes[c.lang]));
    PublishTranslation(CreateTranslation(c.lang));
    const TPTranslation& texts = *Translation();
    DriveServices = saved_;
    freeBytes = c.free;
    DriveServices.freeBytes = FixedFree;
    ui::Form form(L"Tandu", 504, 324);
    TFormDefLocation page(form);
    page.DE_Location.SetText(L"C:\\Apps\\Tandu\\");
    EXPECT_EQ(c.required, drv::Text(drv::FindControl(form.Handle(), kLocationSpaceRequired)));
    EXPECT_EQ(c.available, drv::Text(drv::FindControl(form.Handle(), kLocationSpaceFree)));
    EXPECT_TRUE(drv::IsVisible(drv::FindControl(form.Handle(), kLocationSpaceFree)));
    EXPECT_EQ(texts.LocationPageTranslation.DialogTitle, drv::AccessibleName(page.ButtonBrowse.Handle()));
    EXPECT_EQ(std::wstring::npos, page.ButtonBrowse.Text().find(L"..."));

    DriveServices.driveType = NetworkDrive;
    std::wstring shown;
    drv::DriveModal(
        {texts.DialogMessages.ErrorTitle, kMessageText}, [&] { EXPECT_FALSE(page.OnAfterPage(ipLocation, true)); },
        [&](HWND dialog) {
          shown = drv::Text(drv::FindControl(dialog, kMessageText));
          drv::Click(drv::FindControl(dialog, kMessageButtonOK));
        });
    EXPECT_EQ(c.notHardDrive, shown);
    // No figure while the system cannot tell the free space.
    DriveServices.freeBytes = [](const std::wstring&, uint64_t&) { return false; };
    page.DE_Location.SetText(L"C:\\Other\\Tandu\\");
    EXPECT_FALSE(drv::IsVisible(drv::FindControl(form.Handle(), kLocationSpaceFree)));
  }
}

}  // namespace
