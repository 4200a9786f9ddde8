// The location page: the installation folder, chosen only through the folder dialog, and its
// checks when the page is left. Main thread.
#pragma once

#include <cstdint>
#include <string>

#include "i18n/translation.h"
#include "sysutil/folder_security.h"

#include "wizard/page_form.h"

namespace tandu {

class TFormDefLocation : public PageForm {
 public:
  explicit TFormDefLocation(ui::Container& ASheet);

  // Enables the wizard's Next and Install buttons exactly when the field holds a folder.
  std::function<void(bool AHasFolder)> OnFolderPresence;

  void DE_LocationChange();
  // The folder button: the dialog opens on AName's folder (its parent when it ends in the product
  // folder); a confirmed choice gets the product folder appended.
  void DE_LocationBeforeDialog(std::wstring& AName);
  bool OnAfterPage(TInstallPage APageType, bool AForward) override;

  ui::Image& ImageLocationTop;
  ui::Bevel& BevelLocationTop;
  ui::Label& LabelLocationHint;
  ui::Label& LabelLocation;
  ui::Edit& DE_Location;
  ui::Button& ButtonBrowse;
  // The space the installation needs and the space free for the user on the field's drive
  // (hidden while the system cannot tell).
  ui::Label& LabelSpaceRequired;
  ui::Label& LabelSpaceFree;

 private:
  void FormCreate();
  void ShowSpace();
};

extern TFormDefLocation* FormDefLocation;

// The folder that the dialog opens on for a field's text: its parent when its last element is
// the product folder (letters compared case-insensitively), else the text itself.
std::wstring FolderToBrowseFrom(const std::wstring& name);
// The field's text for a chosen folder: the folder, a delimiter, "Tandu" and a delimiter.
std::wstring ProductFolderIn(const std::wstring& folder);
// A byte count as the page shows it: whole megabytes below a gigabyte ("50 MB"), else gigabytes
// with one decimal in the language's decimal mark ("12,5 ГБ"). Units from the table.
std::wstring FormatSpace(uint64_t bytes, const TLocationPageTranslation& texts, TLang lang);

// The refusal of an installation folder as the user reads it: the cause's text from the table,
// then the folder on a line of its own (reading left to right in a right-to-left language, and
// breaking after any delimiter where it is too long for a line). Empty for kNone.
std::wstring FolderRefusalText(FolderRefusal refusal, const std::wstring& folder, const TPTranslation& texts);

// The location page's checks of a folder, in their order: a hard drive, room enough, the way
// (CheckInstallFolderWay), a file written where the folder will be, then the rights
// (CheckInstallFolder). The refusal's
// text, or empty when the folder may be used.
std::wstring LocationRefusal(const std::wstring& path, const TPTranslation& texts);

}  // namespace tandu
