// The folder the client syncs for the user (HKEY_CURRENT_USER "Software\Tandu\FolderPath"): a
// value the user may set to anything, so the elevated setup deletes in it only when it lies in
// that user's profile and is reached from there through no link. No state; any thread.
#pragma once

#include <string>

namespace tandu {

// `configured` resolved to a full path with a trailing delimiter when it lies below `profileDir`
// and every folder from `profileDir` down to it is a plain folder (no link); "" otherwise
// (device and UNC forms, a path leaving the profile, a link on the way, a folder that is missing).
std::wstring TrustedCloudFolder(const std::wstring& configured, const std::wstring& profileDir);

// The user's cloud folder as TrustedCloudFolder gives it for the value and ProfileDir.
std::wstring CurrentCloudFolder();

// Deletes the file `name` of the trusted folder `folder` through the handles of the folders from
// `profileDir` down (a link at `name` goes itself, what it leads to is never touched). Nothing is
// ever scheduled for the next start: a file that cannot go now stays. False when it stays.
bool DeleteInCloudFolder(const std::wstring& folder, const std::wstring& name, const std::wstring& profileDir);

}  // namespace tandu
