#include "sysutil/folder_entries.h"

#include <winternl.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "sysutil/held_folder.h"
#include "sysutil/system_library.h"

namespace tandu {

namespace {

using NtCreateFileFunc = NTSTATUS(NTAPI*)(PHANDLE, ACCESS_MASK, POBJECT_ATTRIBUTES, PIO_STATUS_BLOCK, PLARGE_INTEGER,
                                          ULONG, ULONG, ULONG, ULONG, PVOID, ULONG);
using NtQueryDirectoryFileFunc = NTSTATUS(NTAPI*)(HANDLE, HANDLE, PVOID, PVOID, PIO_STATUS_BLOCK, PVOID, ULONG,
                                                  FILE_INFORMATION_CLASS, BOOLEAN, PUNICODE_STRING, BOOLEAN);
using NtSetInformationFileFunc = NTSTATUS(NTAPI*)(HANDLE, PIO_STATUS_BLOCK, PVOID, ULONG, FILE_INFORMATION_CLASS);
using RtlNtStatusToDosErrorFunc = ULONG(NTAPI*)(NTSTATUS);

// FileRenameInformation of the system's information classes; its record is FILE_RENAME_INFO's.
constexpr auto kFileRenameInformation = static_cast<FILE_INFORMATION_CLASS>(10);

constexpr NTSTATUS kStatusNoMoreFiles = static_cast<NTSTATUS>(0x80000006L);
constexpr NTSTATUS kStatusNoSuchFile = static_cast<NTSTATUS>(0xC000000FL);

// The system's calls, looked up once in ntdll (loaded for the process's life).
struct NtCalls {
  NtCreateFileFunc createFile = nullptr;
  NtQueryDirectoryFileFunc queryDirectory = nullptr;
  NtSetInformationFileFunc setInformation = nullptr;
  RtlNtStatusToDosErrorFunc toError = nullptr;
};

const NtCalls& Nt() {
  static const NtCalls calls = [] {
    win::Library ntdll = LoadSystemLibrary(L"ntdll.dll");
    NtCalls found{win::Proc<NtCreateFileFunc>(ntdll, "NtCreateFile"),
                  win::Proc<NtQueryDirectoryFileFunc>(ntdll, "NtQueryDirectoryFile"),
                  win::Proc<NtSetInformationFileFunc>(ntdll, "NtSetInformationFile"),
                  win::Proc<RtlNtStatusToDosErrorFunc>(ntdll, "RtlNtStatusToDosError")};
    static_cast<void>(ntdll.Release());  // loaded for the life of the process
    return found;
  }();
  return calls;
}

DWORD ErrorOf(NTSTATUS status) {
  const DWORD error = Nt().toError ? Nt().toError(status) : ERROR_GEN_FAILURE;
  return error == ERROR_SUCCESS ? ERROR_GEN_FAILURE : error;
}

// NtCreateFile of `name` under `folder`, never following a link at the name itself.
DWORD CreateRelative(HANDLE folder, const std::wstring& name, ACCESS_MASK access, ULONG attributes, ULONG share,
                     ULONG disposition, ULONG options, win::Handle& out) {
  if (!Nt().createFile || name.empty() || name.find(L'\\') != std::wstring::npos ||
      name.size() > 32767 / sizeof(wchar_t)) {
    return ERROR_INVALID_NAME;
  }
  UNICODE_STRING counted{};
  counted.Buffer = const_cast<PWSTR>(name.c_str());
  counted.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
  counted.MaximumLength = counted.Length;
  OBJECT_ATTRIBUTES object{};
  object.Length = sizeof object;
  object.RootDirectory = folder;
  object.ObjectName = &counted;
  object.Attributes = OBJ_CASE_INSENSITIVE;
  IO_STATUS_BLOCK io{};
  HANDLE handle = nullptr;
  const NTSTATUS status = Nt().createFile(&handle, access | SYNCHRONIZE, &object, &io, nullptr, attributes, share,
                                          disposition, options | FILE_OPEN_REPARSE_POINT, nullptr, 0);
  if (status < 0) return ErrorOf(status);
  out.Reset(handle);
  return ERROR_SUCCESS;
}

// One call of the folder listing into buffer; the first restarts it.
NTSTATUS QueryEntries(HANDLE folder, std::vector<BYTE>& buffer, bool restart) {
  IO_STATUS_BLOCK io{};
  return Nt().queryDirectory(folder, nullptr, nullptr, nullptr, &io, buffer.data(), static_cast<ULONG>(buffer.size()),
                             FileDirectoryInformation, FALSE, nullptr, restart);
}

// The path of an open file or folder as the system names it (no drive), "" when it cannot.
std::wstring OpenName(HANDLE file) {
  std::vector<BYTE> buffer(sizeof(FILE_NAME_INFO) + 32768 * sizeof(wchar_t));
  auto* info = reinterpret_cast<FILE_NAME_INFO*>(buffer.data());
  if (!::GetFileInformationByHandleEx(file, FileNameInfo, info, static_cast<DWORD>(buffer.size()))) return {};
  return std::wstring(info->FileName, info->FileNameLength / sizeof(wchar_t));
}

// Whether the open entry is the name itself in the open folder, not what a link there leads to:
// the handle shows no link, and the system names it as the folder's path and the name (Wine
// opens what a host link points to, and names that).
bool IsEntryItself(HANDLE folder, HANDLE entry, const std::wstring& name) {
  if (IsReparsePoint(entry)) return false;
  const std::wstring folderName = OpenName(folder), entryName = OpenName(entry);
  if (folderName.empty()) return false;
  const std::wstring expected = (folderName.back() == L'\\' ? folderName : folderName + L"\\") + name;
  return ::CompareStringOrdinal(entryName.c_str(), -1, expected.c_str(), -1, TRUE) == CSTR_EQUAL;
}

}  // namespace

DWORD OpenEntry(HANDLE folder, const std::wstring& name, bool isFolder, EntryOpen how, DWORD desiredAccess, DWORD share,
                win::Handle& opened, DWORD newAttributes) {
  const ULONG options = FILE_SYNCHRONOUS_IO_NONALERT | (isFolder ? FILE_DIRECTORY_FILE : FILE_NON_DIRECTORY_FILE);
  const DWORD access = desiredAccess | (isFolder ? FILE_LIST_DIRECTORY | FILE_TRAVERSE : 0) | FILE_READ_ATTRIBUTES;
  const ULONG attributes = isFolder ? FILE_ATTRIBUTE_NORMAL : newAttributes;
  // "Open or create" is made of the two, so that creating never follows a link that leads
  // nowhere (Wine would make its target).
  if (how != EntryOpen::kExisting) {
    const DWORD error = CreateRelative(folder, name, access, attributes, share, FILE_CREATE, options, opened);
    const bool taken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
    if (how == EntryOpen::kNew || !taken) return error;
  }
  win::Handle entry;
  const DWORD error = CreateRelative(folder, name, access, attributes, share, FILE_OPEN, options, entry);
  if (error != ERROR_SUCCESS) return error;
  if (!IsEntryItself(folder, entry.Get(), name)) return ERROR_REPARSE_TAG_MISMATCH;
  opened = std::move(entry);
  return ERROR_SUCCESS;
}

bool ForEachEntryOf(HANDLE folder, const std::function<void(const std::wstring& name, DWORD attributes)>& visit) {
  if (!Nt().queryDirectory) {
    ::SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return false;
  }
  std::vector<BYTE> buffer(64 * 1024);
  for (bool restart = true;; restart = false) {
    const NTSTATUS status = QueryEntries(folder, buffer, restart);
    if (status == kStatusNoMoreFiles || (restart && status == kStatusNoSuchFile)) return true;
    if (status < 0) {
      ::SetLastError(ErrorOf(status));
      return false;
    }
    for (size_t offset = 0;;) {
      const auto* entry = reinterpret_cast<const FILE_DIRECTORY_INFORMATION*>(buffer.data() + offset);
      const std::wstring name(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
      if (name != L"." && name != L"..") visit(name, entry->FileAttributes);
      if (entry->NextEntryOffset == 0) break;
      offset += entry->NextEntryOffset;
    }
  }
}

bool DeleteEntry(HANDLE folder, const std::wstring& name) {
  win::Handle entry;
  DWORD error = CreateRelative(folder, name, DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, 0,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, FILE_OPEN,
                               FILE_SYNCHRONOUS_IO_NONALERT, entry);
  if (error == ERROR_SUCCESS && !IsEntryItself(folder, entry.Get(), name) && !IsReparsePoint(entry.Get())) {
    error = ERROR_REPARSE_TAG_MISMATCH;  // Wine opened what a link leads to: that is never deleted
  }
  if (error != ERROR_SUCCESS) {
    ::SetLastError(error);
    return false;
  }
  FILE_BASIC_INFO basic{};
  if (::GetFileInformationByHandleEx(entry.Get(), FileBasicInfo, &basic, sizeof basic) &&
      (basic.FileAttributes & FILE_ATTRIBUTE_READONLY)) {
    basic.FileAttributes = (basic.FileAttributes & ~FILE_ATTRIBUTE_READONLY) | FILE_ATTRIBUTE_ARCHIVE;
    ::SetFileInformationByHandle(entry.Get(), FileBasicInfo, &basic, sizeof basic);
  }
  FILE_DISPOSITION_INFO disposition{TRUE};
  return ::SetFileInformationByHandle(entry.Get(), FileDispositionInfo, &disposition, sizeof disposition) != FALSE;
}

DWORD OpenFolderBelow(HANDLE root, const std::wstring& relative, EntryOpen how, DWORD share, DWORD lastShare,
                      win::Handle& opened) {
  std::vector<std::wstring> names;
  for (size_t start = 0; start <= relative.size();) {
    const size_t end = std::min(relative.find(L'\\', start), relative.size());
    if (end > start) names.push_back(relative.substr(start, end - start));
    start = end + 1;
  }
  win::Handle current;
  if (!::DuplicateHandle(::GetCurrentProcess(), root, ::GetCurrentProcess(), current.Put(), 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
    return ::GetLastError();
  }
  for (size_t i = 0; i < names.size(); ++i) {
    win::Handle next;
    const DWORD error =
        OpenEntry(current.Get(), names[i], true, how, 0, i + 1 == names.size() ? lastShare : share, next);
    if (error != ERROR_SUCCESS) return error;
    current = std::move(next);
  }
  opened = std::move(current);
  return ERROR_SUCCESS;
}

bool RenameIntoFolder(HANDLE file, HANDLE folder, const std::wstring& newName) {
  if (!Nt().setInformation) {
    ::SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return false;
  }
  // The system's own call: the documented one makes a relative name a path of the current folder.
  const size_t nameBytes = newName.size() * sizeof(wchar_t);
  std::vector<BYTE> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->ReplaceIfExists = TRUE;
  info->RootDirectory = folder;
  info->FileNameLength = static_cast<DWORD>(nameBytes);
  std::memcpy(info->FileName, newName.data(), nameBytes);
  IO_STATUS_BLOCK io{};
  const NTSTATUS status =
      Nt().setInformation(file, &io, info, static_cast<ULONG>(buffer.size()), kFileRenameInformation);
  if (status < 0) ::SetLastError(ErrorOf(status));
  return status >= 0;
}

}  // namespace tandu
