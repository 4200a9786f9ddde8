// The folder dialog of the location page: a resizable window in the setup's skin with the tree
// of the shell's folders under the computer, a places bar, and Create, OK and Cancel. Main thread.
#pragma once

#include <windows.h>

#include <string>

namespace tandu {

// The dialog's texts in the user's language besides its captions: the places bar's desktop,
// documents and computer (the program-files place shows the shell's own name of its folder),
// and the name of a folder made by Create.
struct FolderDialogNames {
  std::wstring desktop, documents, computer, newFolder;
};

// Shows the dialog on APath's nearest existing folder (the first node when none exists). True
// when the user confirmed; APath is then the selected folder when it is an existing one (a
// selection without a folder, such as the computer itself, leaves APath unchanged).
bool SelectFolder(std::wstring& APath, bool AShowPlaces, const std::wstring& ACaption, const std::wstring& AOK,
                  const std::wstring& ACancel, const std::wstring& ACreate, const FolderDialogNames& ANames,
                  HWND AOwner = nullptr);

// The nearest existing folder for the initial selection: `folder` cut at its last backslash until
// it names an existing folder; "" when no backslash is left.
std::wstring InitialFolder(const std::wstring& folder);

}  // namespace tandu
