#include "wizard/location_page.h"

#include "core/folders.h"
#include "core/product.h"
#include "i18n/languages.h"
#include "i18n/translation.h"
#include "sysutil/drives.h"
#include "sysutil/file_paths.h"
#include "sysutil/folder_security.h"
#include "ui/form.h"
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
// 21 is the field's height and 14 the gap below it: 152 + 21 + 14 = 187.
constexpr int kSpaceTop = kFieldTop + 21 + 14;
constexpr uint64_t kMiB = 1024 * 1024;
constexpr uint64_t kGiB = 1024 * kMiB;

bool UsesDecimalComma(TLang lang) {
  switch (lang) {
    case lRussian:
    case lFrench:
    case lGerman:
    case lItalian:
    case lPolish:
    case lPortuguese:
    case lSpanish:
    case lTurkish:
    case lVietnamese: return true;
    default: return false;
  }
}

// "Label: figure", without a space after a full-width colon.
std::wstring Labelled(const std::wstring& label, const std::wstring& figure) {
  const bool wide = !label.empty() && label.back() == L'\uFF1A';
  return label + (wide ? L"" : L" ") + figure;
}

}  // namespace

std::wstring FormatSpace(uint64_t bytes, const TLocationPageTranslation& texts, TLang lang) {
  if (bytes < kGiB) return std::to_wstring((bytes + kMiB / 2) / kMiB) + L" " + texts.SizeMB;
  const uint64_t tenths = (bytes * 10 + kGiB / 2) / kGiB;
  return std::to_wstring(tenths / 10) + (UsesDecimalComma(lang) ? L"," : L".") + std::to_wstring(tenths % 10) + L" " +
         texts.SizeGB;
}

std::wstring FolderToBrowseFrom(const std::wstring& name) {
  std::wstring folder = ExcludeTrailingDelimiter(name);
  const size_t cut = folder.find_last_of(L'\\');
  const std::wstring last = cut == std::wstring::npos ? folder : folder.substr(cut + 1);
  if (cut == std::wstring::npos || _wcsicmp(last.c_str(), ProgName) != 0) return name;
  return folder.substr(0, cut + 1);
}

std::wstring ProductFolderIn(const std::wstring& folder) { return IncludeTrailingDelimiter(folder) + ProgName + L"\\"; }

TFormDefLocation::TFormDefLocation(ui::Container& ASheet)
    : PageForm(ASheet),
      ImageLocationTop(Add<ui::Image>()),
      BevelLocationTop(Add<ui::Bevel>()),
      LabelLocationHint(Add<ui::Label>(L"", kLocationHint)),
      LabelLocation(Add<ui::Label>(L"", kLocationLabel)),
      DE_Location(Add<ui::Edit>(true, kLocationEdit)),
      ButtonBrowse(Add<ui::Button>(L"", ui::mrNone, kLocationBrowse)),
      LabelSpaceRequired(Add<ui::Label>(L"", kLocationSpaceRequired)),
      LabelSpaceFree(Add<ui::Label>(L"", kLocationSpaceFree)) {
  PlaceBanner(ImageLocationTop, BevelLocationTop);
  LabelLocationHint.SetBounds(8, 72, 0, 0);
  DE_Location.SetBounds(8, kFieldTop, kFieldWidth - kBrowseWidth - 4, 21);
  DE_Location.SetMaxLength(255);
  DE_Location.SetLeftToRight();  // a path, also in a right-to-left language
  ButtonBrowse.SetBounds(8 + kFieldWidth - kBrowseWidth, kFieldTop - 1, kBrowseWidth, 23);
  ButtonBrowse.SetGlyph(ui::Glyph::Folder);
  ButtonBrowse.SetGlyphOnly(true);
  LabelSpaceRequired.SetBounds(8, kSpaceTop, 0, 0);
  LabelSpaceFree.SetBounds(8, kSpaceTop + 16, 0, 0);
  DE_Location.onChange = [this] { DE_LocationChange(); };
  ButtonBrowse.onClick = [this] {
    std::wstring name = DE_Location.Text();
    DE_LocationBeforeDialog(name);
  };
  FormCreate();
}

// Without a published translation the two upper labels stay empty, while the other texts fall back
// to English. The label gets its width and word wrap before its text, so that the height read at
// the end is that of the wrapped text: at 26 pixels its top moves to 152 - 3 - 26 = 123.
void TFormDefLocation::FormCreate() {
  const TPTranslation* texts = Translation();
  LabelLocation.SetWordWrap(true);
  LabelLocation.SetBounds(8, 136, kFieldWidth, 13);
  if (texts) {
    LabelLocationHint.SetText(texts->LocationPageTranslation.LabelLocationHint);
    LabelLocation.SetText(texts->LocationPageTranslation.LabelLocation);
  }
  // The button shows a folder; its text is what it does, for screen readers.
  ButtonBrowse.SetText(TranslationOrEnglish().LocationPageTranslation.DialogTitle);
  ShowSpace();
  // A longer text grows upwards: its bottom keeps its gap above the field.
  LabelLocation.SetBounds(8, kFieldTop - kLabelGap - LabelLocation.Height(), kFieldWidth, LabelLocation.Height());
}

void TFormDefLocation::DE_LocationChange() {
  // The handler is attached from outside after construction, so it may still be empty.
  if (OnFolderPresence) OnFolderPresence(!DE_Location.Text().empty());
  ShowSpace();
}

void TFormDefLocation::ShowSpace() {
  const TPTranslation& texts = TranslationOrEnglish();
  const TLocationPageTranslation& page = texts.LocationPageTranslation;
  LabelSpaceRequired.SetText(
      Labelled(page.SpaceRequired, FormatSpace(static_cast<uint64_t>(kMinFreeSpace), page, texts.Lang())));
  const std::wstring path = DE_Location.Text();
  const int64_t free = path.empty() ? -1 : GetFreeSpace(path);
  if (free >= 0)
    LabelSpaceFree.SetText(Labelled(page.SpaceAvailable, FormatSpace(static_cast<uint64_t>(free), page, texts.Lang())));
  LabelSpaceFree.SetVisible(free >= 0);
}

void TFormDefLocation::DE_LocationBeforeDialog(std::wstring& AName) {
  const TPTranslation* texts = Translation();
  if (!texts) return;
  AName = FolderToBrowseFrom(AName);
  const TLocationPageTranslation& page = texts->LocationPageTranslation;
  const FolderDialogNames names{page.DialogDesktop, page.DialogDocuments, page.DialogComputer, page.DialogNewFolder};
  if (SelectFolder(AName, true, page.DialogTitle + L":", texts->Common.OK, texts->Common.Cancel,
                   page.DialogCreateButton, names, OwnerForm().Handle())) {
    DE_Location.SetText(ProductFolderIn(AName));
  }
}

std::wstring FolderRefusalText(FolderRefusal refusal, const std::wstring& folder, const TPTranslation& texts) {
  const TDialogMessages& m = texts.DialogMessages;
  const std::wstring* cause = nullptr;
  switch (refusal) {
    case FolderRefusal::kNone: return L"";
    case FolderRefusal::kNotPlain: cause = &m.InvalidInstallPath; break;
    case FolderRefusal::kNameTaken: cause = &m.FolderNameTaken; break;
    case FolderRefusal::kReadOnly: cause = &m.FolderReadOnly; break;
    case FolderRefusal::kNoRights: cause = &m.FolderNoRights; break;
    case FolderRefusal::kNotWritable: cause = &m.FolderNotWritable; break;
    case FolderRefusal::kLinked: cause = &m.FolderLinked; break;
    case FolderRefusal::kOpenToOthers: cause = &m.FolderOpenToOthers; break;
  }
  // A path is one word: a line may break after each delimiter (U+200B marks it, unseen).
  std::wstring shown;
  for (wchar_t ch : ExcludeTrailingDelimiter(folder)) {
    shown += ch;
    if (ch == L'\\') shown += L'\u200B';
  }
  if (IsRightToLeft(texts.Lang())) shown = L"\u202A" + shown + L"\u202C";  // left to right, embedded
  return *cause + L"\n\n" + shown;
}

std::wstring LocationRefusal(const std::wstring& path, const TPTranslation& texts) {
  const TDialogMessages& messages = texts.DialogMessages;
  if (!IsHardDrivePath(path)) return messages.InvalidInstallPath;
  if (!HasEnoughSpace(path)) return messages.NoSpace;
  // No link or file on the way: checked before anything is written there.
  FolderRefusal refusal = CheckInstallFolderWay(path);
  // Every later step writes there: a folder that cannot be made or written is refused here,
  // while the user can still choose another.
  if (refusal == FolderRefusal::kNone) refusal = RefusalForError(FolderWriteError(path));
  // The elevated setup and its updates run what the folder holds: nobody else may change it.
  if (refusal == FolderRefusal::kNone) refusal = CheckInstallFolder(path);
  return FolderRefusalText(refusal, path, texts);
}

bool TFormDefLocation::OnAfterPage(TInstallPage, bool) {
  const TPTranslation& texts = TranslationOrEnglish();
  const std::wstring refusal = LocationRefusal(DE_Location.Text(), texts);
  if (refusal.empty()) return true;
  ShowError(texts.DialogMessages.ErrorTitle, refusal, -1);
  return false;
}

}  // namespace tandu
