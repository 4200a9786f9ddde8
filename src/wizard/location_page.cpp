#include "wizard/location_page.h"

#include "core/folders.h"
#include "i18n/translation.h"
#include "sysutil/drives.h"
#include "sysutil/file_paths.h"
#include "wizard/folder_dialog.h"
#include "wizard/install_location.h"
#include "wizard/message_dialog.h"
#include "wizard/page_banner.h"
#include "wizard/wizard_ids.h"

namespace tandu {

TFormDefLocation* FormDefLocation = nullptr;

namespace {

constexpr int kFieldTop = 152;
constexpr int kFieldWidth = 481;
constexpr int kBrowseWidth = 28;
constexpr int kLabelGap = 3;  // the label's bottom stands this far above the field

}  // namespace

std::wstring FolderToBrowseFrom(const std::wstring& AName) {
  std::wstring folder = ExcludeTrailingDelimiter(AName);
  const size_t cut = folder.find_last_of(L'\\');
  const std::wstring last = cut == std::wstring::npos ? folder : folder.substr(cut + 1);
  if (cut == std::wstring::npos || _wcsicmp(last.c_str(), ProgName) != 0) return AName;
  return folder.substr(0, cut + 1);
}

std::wstring ProductFolderIn(const std::wstring& AFolder) {
  return IncludeTrailingDelimiter(AFolder) + ProgName + L"\\";
}

TFormDefLocation::TFormDefLocation(ui::Container& ASheet)
    : TPageForm(ASheet),
      ImageLocationTop(Add<ui::Image>()),
      BevelLocationTop(Add<ui::Bevel>()),
      LabelLocationHint(Add<ui::Label>(L"", kLocationHint)),
      LabelLocation(Add<ui::Label>(L"", kLocationLabel)),
      DE_Location(Add<ui::Edit>(true, kLocationEdit)),
      ButtonBrowse(Add<ui::Button>(L"...", ui::mrNone, kLocationBrowse)) {
  PlaceBanner(ImageLocationTop, BevelLocationTop);
  LabelLocationHint.SetBounds(8, 72, 0, 0);
  DE_Location.SetBounds(8, kFieldTop, kFieldWidth - kBrowseWidth - 4, 21);
  DE_Location.SetMaxLength(255);
  DE_Location.SetLeftToRight();  // a path, also in a right-to-left language
  ButtonBrowse.SetBounds(8 + kFieldWidth - kBrowseWidth, kFieldTop - 1, kBrowseWidth, 23);
  DE_Location.OnChange = [this] { DE_LocationChange(); };
  ButtonBrowse.OnClick = [this] {
    std::wstring name = DE_Location.Text();
    DE_LocationBeforeDialog(name);
  };
  FormCreate();
}

void TFormDefLocation::FormCreate() {
  const TPTranslation* texts = Translation();
  LabelLocation.SetWordWrap(true);
  LabelLocation.SetBounds(8, 136, kFieldWidth, 13);
  if (texts) {
    LabelLocationHint.SetText(texts->LocationPageTranslation.LabelLocationHint);
    LabelLocation.SetText(texts->LocationPageTranslation.LabelLocation);
  }
  // A longer text grows upwards: its bottom keeps its gap above the field.
  LabelLocation.SetBounds(8, kFieldTop - kLabelGap - LabelLocation.Height(), kFieldWidth, LabelLocation.Height());
}

void TFormDefLocation::DE_LocationChange() {
  if (OnFolderPresence) OnFolderPresence(!DE_Location.Text().empty());
}

void TFormDefLocation::DE_LocationBeforeDialog(std::wstring& AName) {
  const TPTranslation* texts = Translation();
  if (!texts) return;
  AName = FolderToBrowseFrom(AName);
  const TLocationPageTranslation& page = texts->LocationPageTranslation;
  const TFolderDialogNames names{page.DialogDesktop, page.DialogDocuments, page.DialogComputer, page.DialogNewFolder};
  if (SelectFolder(AName, true, page.DialogTitle + L":", texts->Common.OK, texts->Common.Cancel,
                   page.DialogCreateButton, names, OwnerForm().Handle())) {
    DE_Location.SetText(ProductFolderIn(AName));
  }
}

bool TFormDefLocation::OnAfterPage(TInstallPage, bool) {
  const TPTranslation* texts = Translation();
  const std::wstring path = DE_Location.Text();
  const std::wstring title = texts ? texts->DialogMessages.ErrorTitle : L"Error";
  if (!IsHardDrivePath(path)) {
    ShowError(title, texts ? texts->DialogMessages.InvalidInstallPath : L"", -1);
    return false;
  }
  if (!HasEnoughSpace(path)) {
    ShowError(title, texts ? texts->DialogMessages.NoSpace : L"", -1);
    return false;
  }
  // Every later step writes there: a folder that cannot be made or written is refused here,
  // while the user can still choose another.
  if (!FolderIsWritable(path)) {
    ShowError(title, texts ? texts->DialogMessages.FolderNotWritable : L"", -1);
    return false;
  }
  return true;
}

}  // namespace tandu
