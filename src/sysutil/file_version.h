// The version resource of a file, and what the shell calls its type. Nothing is reported: a
// missing file or a file without (or with a damaged) version resource gives empty texts and
// false flags. No state; callable from any thread.
#pragma once

#include <windows.h>

#include <string>

namespace tandu {

struct TFileVersionInfo {
  std::wstring FileType;  // the shell's type name, at most 80 characters
  std::wstring CompanyName;
  std::wstring FileDescription;
  std::wstring FileVersion;
  std::wstring InternalName;
  std::wstring LegalCopyright;
  std::wstring LegalTradeMarks;
  std::wstring OriginalFileName;
  std::wstring ProductName;
  std::wstring ProductVersion;
  std::wstring Comments;
  std::wstring SpecialBuildStr;
  std::wstring PrivateBuildStr;
  std::wstring FileFunction;  // FileFunctionText of the fixed part's type and sub-type
  bool DebugBuild = false;
  bool PreRelease = false;
  bool SpecialBuild = false;
  bool PrivateBuild = false;
  bool Patched = false;
  bool InfoInferred = false;
};

// The "FileVersion" string of the first translation that has one, or "" (also for a path that
// is empty or names no file).
std::wstring GetFileVersionString(const std::wstring& AFileName);

// Fills every field: the strings of the first translation only, FileVersion falling back to
// GetFileVersionString; the flags set in both the fixed part's mask and its flags.
void ReadFileVersionInfo(const std::wstring& AFileName, TFileVersionInfo& AInfo);

// "Application", "DLL", "Printer Driver", ... for a fixed part's file type and sub-type; "" for
// combinations without a name.
std::wstring FileFunctionText(DWORD fileType, DWORD fileSubtype);

}  // namespace tandu
