// The access lists the setup gives what it puts in place. Wine keeps no lists, so the calls that
// read and apply them are replaced and the lists built are examined.
#include "sysutil/folder_security.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <sddl.h>

#include <vector>

#include "saved_globals.h"
#include "sysutil/file_paths.h"
#include "sysutil/held_folder.h"
#include "sysutil/system_paths.h"
#include "test_support.h"

using namespace tandu;
using tandu::test::Narrow;

namespace {

// A list in SDDL as the system would hold it.
struct Descriptor {
  explicit Descriptor(const wchar_t* sddl) {
    EXPECT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, sd.Put(), nullptr))
        << Narrow(sddl);
    BOOL present = FALSE, defaulted = FALSE;
    if (sd.Get()) GetSecurityDescriptorDacl(sd.Get(), &present, &dacl, &defaulted);
  }
  win::LocalMemory<PSECURITY_DESCRIPTOR> sd;
  PACL dacl = nullptr;
};

// The drive root's list as a folder made below it inherits it, and Program Files'.
const wchar_t kBelowDriveRoot[] =
    L"D:AI(A;OICIID;FA;;;BA)(A;OICIID;FA;;;SY)(A;OICIID;0x1200a9;;;BU)(A;ID;0x1301bf;;;AU)"
    L"(A;OICIIOID;SDGXGWGR;;;AU)";
const wchar_t kBelowProgramFiles[] =
    L"D:AI(A;ID;FA;;;S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464)"
    L"(A;CIIOID;GA;;;S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464)(A;ID;FA;;;SY)"
    L"(A;OICIIOID;GA;;;SY)(A;ID;FA;;;BA)(A;OICIIOID;GA;;;BA)(A;ID;0x1200a9;;;BU)(A;OICIIOID;GXGR;;;BU)"
    L"(A;OICIIOID;GA;;;CO)";

TEST(FolderLists, OnlyAdministratorsSystemAndTrustedInstallerMayChange) {
  const struct {
    const wchar_t* sddl;
    bool othersChange;
  } cases[] = {
      {kBelowDriveRoot, true},                         // authenticated users modify
      {kBelowProgramFiles, false},                     // users read and run
      {InstallFolderSddl, false},                      // the list the setup gives
      {InstallFolderDescriptor, false},                // the descriptor a folder is made with
      {L"D:(A;OICI;FA;;;WD)", true},                   // everyone
      {L"D:(A;;0x4;;;BU)", true},                      // append data
      {L"D:(A;;DC;;;BU)", true},                       // delete a child
      {L"D:(A;;WD;;;BU)", true},                       // change the list itself
      {L"D:(D;OICI;FA;;;BU)(A;OICI;FA;;;BA)", false},  // a denial gives nothing
      {L"D:", false},                                  // empty: nobody may do anything
  };
  for (const auto& c : cases) {
    Descriptor d(c.sddl);
    EXPECT_EQ(LetsOthersChange(d.dacl), c.othersChange) << Narrow(c.sddl);
  }
  EXPECT_TRUE(LetsOthersChange(nullptr)) << "a null list lets everyone";
}

// What the replaced calls saw.
struct Applied {
  std::wstring path;
  SECURITY_INFORMATION flags;
  std::wstring sddl;  // the list applied, as SDDL
};
std::vector<Applied> g_applied;
const wchar_t* g_inherited = kBelowDriveRoot;

DWORD FakeGetDacl(const std::wstring&, PACL* dacl, PSECURITY_DESCRIPTOR* descriptor) {
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(g_inherited, SDDL_REVISION_1, descriptor, nullptr)) {
    return GetLastError();
  }
  BOOL present = FALSE, defaulted = FALSE;
  GetSecurityDescriptorDacl(*descriptor, &present, dacl, &defaulted);
  return ERROR_SUCCESS;
}

std::wstring ListText(PACL dacl) {
  SECURITY_DESCRIPTOR sd;
  InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
  SetSecurityDescriptorDacl(&sd, TRUE, dacl, FALSE);
  win::LocalMemory<wchar_t*> text;
  ConvertSecurityDescriptorToStringSecurityDescriptorW(&sd, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, text.Put(),
                                                       nullptr);
  return text.Get() ? text.Get() : L"?";
}

// The list of an SDDL text as ListText writes it (the system chooses how rights are spelled).
std::wstring ListText(const wchar_t* sddl) { return ListText(Descriptor(sddl).dacl); }

DWORD RecordSetDacl(const std::wstring& path, SECURITY_INFORMATION flags, PACL dacl) {
  g_applied.push_back({path, flags, ListText(dacl)});
  EXPECT_FALSE(LetsOthersChange(dacl));
  return ERROR_SUCCESS;
}

class FolderListCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    g_applied.clear();
    SecurityServices.getDacl = FakeGetDacl;
    SecurityServices.setDacl = RecordSetDacl;
  }
  tandu::test::SavedGlobals<SecurityCalls> saved_{SecurityServices};
};

// The installation folder is made new, with the folders above it that are missing, each with the
// administrators' descriptor; a name that anything holds (a link that leads elsewhere included) is
// taken, and nothing is made through it.
TEST(InstallFolderCreation, MadeNewAndNeverThroughALinkAtItsName) {
  tandu::test::ScratchDir scratch;
  EXPECT_EQ(CreateInstallFolderNew(scratch / L"Apps\\Tandu\\"), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_TRUE(DirectoryExists(scratch / L"Apps\\Tandu"));
  EXPECT_EQ(CreateInstallFolderNew(scratch / L"Apps\\Tandu"), static_cast<DWORD>(ERROR_ALREADY_EXISTS))
      << "made before: taken";
  ASSERT_TRUE(CreateDirectoryW((scratch / L"victim").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW((scratch / L"race").c_str(), nullptr));
  ASSERT_TRUE(tandu::test::MakeLinuxLink(scratch / L"victim", scratch / L"race\\Tandu"));
  EXPECT_EQ(CreateInstallFolderNew(scratch / L"race\\Tandu\\"), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  WIN32_FIND_DATAW found{};
  HANDLE find = FindFirstFileW((scratch / L"victim\\*").c_str(), &found);
  int entries = 0;
  if (find != INVALID_HANDLE_VALUE) {
    do {
      if (wcscmp(found.cFileName, L".") != 0 && wcscmp(found.cFileName, L"..") != 0) ++entries;
    } while (FindNextFileW(find, &found));
    FindClose(find);
  }
  EXPECT_EQ(entries, 0) << "nothing made in the link's target";

  // The descriptor: the Administrators own it, and nobody else may change it.
  Descriptor made(InstallFolderDescriptor);
  PSID owner = nullptr;
  BOOL defaulted = FALSE;
  ASSERT_TRUE(GetSecurityDescriptorOwner(made.sd.Get(), &owner, &defaulted));
  EXPECT_TRUE(owner && IsWellKnownSid(owner, WinBuiltinAdministratorsSid));
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  ASSERT_TRUE(GetSecurityDescriptorControl(made.sd.Get(), &control, &revision));
  EXPECT_NE(control & SE_DACL_PROTECTED, 0) << "nothing taken from above";
}

// The checks the location page and the worker make of the way to an installation folder: its
// form, links and files on the way. (The lists are Wine's here, which let only this user change
// anything; the rights have their own tests below.)
TEST(InstallFolderCheck, TheWayIsPlainAndHoldsNoLinkNorFile) {
  tandu::test::ScratchDir scratch;
  tandu::test::WriteFileBytes(scratch / L"file", "x");
  ASSERT_TRUE(CreateDirectoryW((scratch / L"target").c_str(), nullptr));
  ASSERT_TRUE(tandu::test::MakeLinuxLink(scratch / L"target", scratch / L"link"));
  const struct {
    std::wstring path;
    FolderRefusal refusal;
  } cases[] = {
      {scratch / L"new\\deeper\\Tandu\\", FolderRefusal::kNone},  // nothing of it there yet
      {scratch / L"target\\", FolderRefusal::kNone},
      {scratch / L"link\\", FolderRefusal::kLinked},         // the folder itself
      {scratch / L"link\\Tandu\\", FolderRefusal::kLinked},  // a folder on its way
      {scratch / L"file\\", FolderRefusal::kNameTaken},
      {scratch / L"file\\Tandu\\", FolderRefusal::kNameTaken},
      {L"\\\\server\\share\\Tandu\\", FolderRefusal::kNotPlain},
      {L"\\\\?\\C:\\Tandu\\", FolderRefusal::kNotPlain},
      {L"\\\\.\\C:\\Tandu\\", FolderRefusal::kNotPlain},
      {L"C:/Windows/System32\\", FolderRefusal::kNotPlain},
      {L"C:\\Users\\..\\Windows\\System32\\", FolderRefusal::kNotPlain},
      {L"C:\\Apps\\.\\Tandu\\", FolderRefusal::kNotPlain},
      {L"C:\\Apps\\\\Tandu\\", FolderRefusal::kNotPlain},
      {L"C:\\Apps\\Tandu.\\", FolderRefusal::kNotPlain},
      {L"C:\\Apps\\Tandu \\", FolderRefusal::kNotPlain},
      {L"C:\\Apps\\Tandu:stream", FolderRefusal::kNotPlain},
      {L"C:Apps\\Tandu\\", FolderRefusal::kNotPlain},
      {L"Apps\\Tandu\\", FolderRefusal::kNotPlain},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<int>(CheckInstallFolder(c.path)), static_cast<int>(c.refusal)) << Narrow(c.path);
  }
}

// An open installation folder is checked through its handle: owned by the trustees, changed by
// nobody else.
TEST(InstallFolderCheck, TheOpenFolderIsCheckedThroughItsHandle) {
  tandu::test::SavedGlobals<SecurityCalls> saved(SecurityServices);
  static const wchar_t* list = nullptr;
  SecurityServices.getHandleDacl = [](HANDLE, PACL* dacl, PSECURITY_DESCRIPTOR* descriptor) -> DWORD {
    if (!list) return ERROR_ACCESS_DENIED;
    ConvertStringSecurityDescriptorToSecurityDescriptorW(list, SDDL_REVISION_1, descriptor, nullptr);
    BOOL present = FALSE, defaulted = FALSE;
    GetSecurityDescriptorDacl(*descriptor, &present, dacl, &defaulted);
    return ERROR_SUCCESS;
  };
  const struct {
    const wchar_t* sddl;
    FolderRefusal refusal;
  } cases[] = {
      {InstallFolderDescriptor, FolderRefusal::kNone},
      {L"O:SYD:P(A;OICI;FA;;;SY)", FolderRefusal::kNone},
      {L"O:S-1-5-21-1-2-3-1001D:P(A;OICI;FA;;;BA)", FolderRefusal::kOpenToOthers},  // another's
      {L"O:BAD:(A;OICI;FA;;;BA)(A;OICI;0x1301bf;;;AU)", FolderRefusal::kOpenToOthers},
      {nullptr, FolderRefusal::kOpenToOthers},  // a list that cannot be read
  };
  tandu::test::ScratchDir scratch;
  const win::Handle folder = OpenFolderNoLink(scratch.Path(), READ_CONTROL);
  ASSERT_TRUE(folder);
  for (const auto& c : cases) {
    list = c.sddl;
    EXPECT_EQ(static_cast<int>(CheckOpenInstallFolder(folder.Get())), static_cast<int>(c.refusal))
        << (c.sddl ? Narrow(c.sddl) : "unreadable");
  }
}

// A file moved in from the setup's own folder gives up that folder's list and takes its new
// folder's.
TEST_F(FolderListCalls, AMovedFileTakesItsNewFoldersList) {
  EXPECT_EQ(InheritFolderSecurity(L"C:\\Tandu\\Tandu.exe"), static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_EQ(g_applied.size(), 1u);
  EXPECT_EQ(Narrow(g_applied[0].path), "C:\\Tandu\\Tandu.exe");
  EXPECT_EQ(g_applied[0].flags,
            static_cast<SECURITY_INFORMATION>(DACL_SECURITY_INFORMATION | UNPROTECTED_DACL_SECURITY_INFORMATION));
  EXPECT_EQ(Narrow(g_applied[0].sddl), Narrow(ListText(L"D:"))) << "no entry of its own";
}

// The lists of the folders on an installation folder's way, by path; any other path has the
// program-files folder's.
std::vector<std::pair<std::wstring, const wchar_t*>> g_lists;
const wchar_t kNullList[] = L"null";  // a descriptor without a list: everyone may do anything

DWORD ListByPath(const std::wstring& path, PACL* dacl, PSECURITY_DESCRIPTOR* descriptor) {
  const wchar_t* sddl = kBelowProgramFiles;
  for (const auto& [folder, list] : g_lists) {
    if (_wcsicmp(folder.c_str(), path.c_str()) == 0) sddl = list;
  }
  if (!sddl) return ERROR_ACCESS_DENIED;
  if (sddl == kNullList) {
    *descriptor = LocalAlloc(LPTR, SECURITY_DESCRIPTOR_MIN_LENGTH);
    InitializeSecurityDescriptor(*descriptor, SECURITY_DESCRIPTOR_REVISION);
    SetSecurityDescriptorDacl(*descriptor, TRUE, nullptr, FALSE);
    *dacl = nullptr;
    return ERROR_SUCCESS;
  }
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, descriptor, nullptr)) {
    return GetLastError();
  }
  BOOL present = FALSE, defaulted = FALSE;
  GetSecurityDescriptorDacl(*descriptor, &present, dacl, &defaulted);
  return ERROR_SUCCESS;
}

std::wstring CallingUserSid() {
  HANDLE token = nullptr;
  EXPECT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  BYTE buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
  DWORD size = 0;
  EXPECT_TRUE(GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size));
  CloseHandle(token);
  win::LocalMemory<wchar_t*> text;
  EXPECT_TRUE(ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, text.Put()));
  return text.Get() ? text.Get() : L"";
}

// Where another user could change the installation folder, or rename a folder on its way and put
// their own in its place, the folder is open to others; entries that only reach what a folder
// will hold, and the rights to add to it, do not open a folder above.
TEST(InstallFolderOpenness, OthersWhoMayChangeOrReplaceTheFolderAreFound) {
  tandu::test::SavedGlobals<SecurityCalls> saved(SecurityServices);
  SecurityServices.getDacl = ListByPath;
  tandu::test::ScratchDir scratch;
  const std::wstring apps = scratch / L"Apps", tandu = scratch / L"Apps\\Tandu";
  ASSERT_TRUE(CreateDirectoryW(apps.c_str(), nullptr));
  const std::wstring root = scratch.Path().substr(0, 3);
  // The system drive root's own list: users may add folders, and hand modify down to what they
  // add.
  const wchar_t kDriveRoot[] =
      L"D:PAI(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;BU)(A;;0x4;;;AU)(A;OICIIO;SDGXGWGR;;;AU)";
  const wchar_t kAnotherUser[] = L"S-1-5-21-1-2-3-1001";
  const std::wstring ownedByAnother = std::wstring(L"O:") + kAnotherUser + L"D:(A;OICI;FA;;;BA)";
  const std::wstring me = CallingUserSid();
  const std::wstring ownedByMe = L"O:" + me + L"D:(A;OICI;FA;;;" + me + L")(A;OICI;FA;;;SY)";
  struct Case {
    const char* what;
    bool tanduExists;
    std::vector<std::pair<std::wstring, const wchar_t*>> lists;
    bool open;
    bool userTrusted = true;  // the token gives what it makes to its user (no split token)
  };
  const Case cases[] = {
      {"every folder the administrators'", false, {{root, kDriveRoot}}, false},
      {"a folder above that every user may modify (rename)", false, {{apps, kBelowDriveRoot}}, true},
      {"a folder above that lets users delete what it holds", false, {{apps, L"D:(A;;0x40;;;BU)"}}, true},
      {"a folder above that lets users change its list", false, {{apps, L"D:(A;;WD;;;BU)"}}, true},
      {"the drive root that lets everyone do everything", false, {{root, L"D:(A;;FA;;;WD)"}}, true},
      // A second drive's root: users may modify it, which cannot rename a root.
      {"a drive root that users may modify", false, {{root, L"D:(A;;0x1301bf;;;AU)"}}, false},
      {"a folder above with a null list", false, {{apps, kNullList}}, true},
      {"a folder above owned by another user", false, {{apps, ownedByAnother.c_str()}}, true},
      {"the calling administrator's own folders", true, {{apps, ownedByMe.c_str()}, {tandu, ownedByMe.c_str()}}, false},
      // Under a split token the user's unelevated programs share the identity: the user is one of
      // the others.
      {"the user's own folders under a split token", true, {{tandu, ownedByMe.c_str()}}, true, false},
      {"a folder above the user's under a split token", false, {{apps, ownedByMe.c_str()}}, true, false},
      {"a folder above whose list cannot be read", false, {{apps, nullptr}}, true},
      {"users may add to a folder above", false, {{apps, L"D:(A;;0x6;;;BU)(A;OICIIO;FA;;;BU)"}}, false},
      {"the installation folder, everyone's", true, {{tandu, L"D:(A;OICI;0x1301ff;;;WD)"}}, true},
      {"the installation folder hands modify down to users", true, {{tandu, L"D:(A;OICIIO;SDGW;;;BU)"}}, true},
      {"the installation folder, the administrators'", true, {{tandu, InstallFolderSddl}}, false},
      {"the installation folder not made yet", false, {{tandu, L"D:(A;OICI;FA;;;WD)"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.tanduExists) {
      ASSERT_TRUE(CreateDirectoryW(tandu.c_str(), nullptr));
    }
    g_lists = c.lists;
    SecurityServices.callingUserTrusted = c.userTrusted ? +[] { return true; } : +[] { return false; };
    EXPECT_EQ(OthersMayChangeInstallFolder(tandu + L"\\"), c.open);
    RemoveDirectoryW(tandu.c_str());
  }
  g_lists.clear();
}

}  // namespace
