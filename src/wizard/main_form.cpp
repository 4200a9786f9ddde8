#include "wizard/main_form.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/client.h"
#include "core/folders.h"
#include "core/product.h"
#include "core/worker_contract.h"
#include "engine/dir_tree_removal.h"
#include "engine/install_manifest.h"
#include "engine/install_worker.h"
#include "wizard/language_dialog.h"
#include "i18n/language_selection.h"
#include "i18n/translation.h"
#include "sysutil/close_application.h"
#include "sysutil/failure_boundary.h"
#include "sysutil/file_paths.h"
#include "sysutil/folder_security.h"
#include "sysutil/registry.h"
#include "sysutil/restart_windows.h"
#include "ui/access_keys.h"
#include "wizard/location_page.h"
#include "wizard/message_dialog.h"
#include "wizard/progress_page.h"
#include "wizard/welcome_page.h"
#include "wizard/wizard_ids.h"

namespace tandu {

namespace {

constexpr int kClientWidth = 504;
constexpr int kClientHeight = 367;
constexpr int kButtonWidth = 75;          // the buttons' designed width
constexpr int kPageCount = ipFinish + 1;  // one sheet per page kind, in the kinds' order
constexpr UINT kRestartForced = 6;        // EWX_REBOOT | EWX_FORCE

}  // namespace

TFormMain::TFormMain(WizardCallbacks callbacks)
    : Form(L"", kClientWidth, kClientHeight, ui::FormStyle{true, false, true, true}),
      PC_Main(Add<ui::PageControl>(kWizardPages)),
      ButtonPrev(Add<ui::Button>(L"< Prev", ui::mrNone, kWizardButtonPrev)),
      ButtonNext(Add<ui::Button>(L"Next >", ui::mrNone, kWizardButtonNext)),
      ButtonInstall(Add<ui::Button>(L"Install", ui::mrNone, kWizardButtonInstall)),
      ButtonFinish(Add<ui::Button>(L"Finish", ui::mrNone, kWizardButtonFinish)),
      ButtonCancel(Add<ui::Button>(L"Cancel", ui::mrNone, kWizardButtonCancel)),
      BevelMain(Add<ui::Bevel>()),
      Callbacks(std::move(callbacks)) {
  PC_Main.SetBounds(0, 0, kClientWidth, 324);
  BevelMain.SetBounds(0, 324, kClientWidth, 6);
  ButtonPrev.SetBounds(256, 336, 75, 25);
  ButtonNext.SetBounds(336, 336, 75, 25);
  ButtonCancel.SetBounds(421, 336, 75, 25);
  ButtonInstall.SetBounds(0, 0, 75, 25);
  ButtonFinish.SetBounds(0, 0, 75, 25);
  ButtonInstall.SetVisible(false);
  ButtonFinish.SetVisible(false);
  ButtonNext.onClick = [this] { ButtonNextClick(); };
  ButtonInstall.onClick = [this] { ButtonNextClick(); };
  ButtonFinish.onClick = [this] { ButtonNextClick(); };
  ButtonPrev.onClick = [this] { ButtonPrevClick(); };
  ButtonCancel.onClick = [this] { ButtonCancelClick(); };
  SetCancelButton(&ButtonCancel);
  onCloseQuery = [this] { return FormCloseQuery(); };
  for (int i = 0; i < kPageCount; ++i) PC_Main.AddPage();
  FormCreate();
}

// The page pointers are global, while the pages belong to this form's sheets. They are cleared so
// that none outlives its page and a later form creates its own, as PagesCreate skips a page whose
// pointer is set.
TFormMain::~TFormMain() {
  FormDestroy();
  FormDefWelcome = nullptr;
  FormDefLocation = nullptr;
  FormDefProgress = nullptr;
}

void TFormMain::FormCreate() {
  RebootWin = false;
  AllowClosing = false;
  PC_Main.SetActivePage(0);
  SetCaption(ProgName);
  LoadLanguageCaptions(true);
  TLang lang = GetSystemLang();
  if (!SelectLanguage(Caption(), L"Select language:", lang)) {
    FShowMainForm = false;
    return;
  }
  std::unique_ptr<TPTranslation> table = CreateTranslation(lang);
  const std::wstring language = table->Language();
  PublishTranslation(std::move(table));
  WriteRegString(HKEY_LOCAL_MACHINE, ProductKey, L"Install_Lang", language);
  // The language dialog stays left to right; the wizard and every window after it follow the
  // chosen language's direction.
  ui::SetRightToLeftLayout(IsRightToLeft(lang));
  if (ui::RightToLeftLayout()) ApplyLayoutDirection();
  SetTranslation(true);
  SetControls();
  if (Callbacks.languageChosen) Callbacks.languageChosen(lang);
}

void TFormMain::FormDestroy() {
  AtGuardedStep([&] {
    FreeTranslation();
    if (RebootWin) RestartWindows(kRestartForced);
  });
}

void TFormMain::SetTranslation(bool AOnCreate) {
  if (!AOnCreate) return;
  const TPTranslation& t = TranslationOrEnglish();
  // Cancel goes with Escape; the others take access keys.
  const TButtonCaptions& c = t.ButtonCaptions;
  const std::vector<std::wstring> keyed =
      ui::WithAccessKeys({{c.Next, L'N'}, {c.Prev, L'P'}, {c.Install, L'I'}, {c.Finish, L'F'}});
  ButtonNext.SetText(keyed[0] + L" >");
  ButtonCancel.SetText(t.Common.Cancel);
  ButtonPrev.SetText(L"< " + keyed[1]);
  ButtonInstall.SetText(keyed[2]);
  ButtonFinish.SetText(keyed[3]);
  // Each button as wide as its caption needs, never narrower than designed; the row keeps its
  // order, its gaps and its right edge (Next, Install and Finish share one place).
  const int next =
      std::max({kButtonWidth, ButtonNext.IdealWidth(), ButtonInstall.IdealWidth(), ButtonFinish.IdealWidth()});
  const int cancel = std::max(kButtonWidth, ButtonCancel.IdealWidth());
  const int prev = std::max(kButtonWidth, ButtonPrev.IdealWidth());
  const int cancelLeft = kClientWidth - 8 - cancel;
  const int nextLeft = cancelLeft - 10 - next;
  ButtonCancel.SetBounds(cancelLeft, ButtonCancel.Top(), cancel, ButtonCancel.Height());
  ButtonNext.SetBounds(nextLeft, ButtonNext.Top(), next, ButtonNext.Height());
  ButtonPrev.SetBounds(nextLeft - 5 - prev, ButtonPrev.Top(), prev, ButtonPrev.Height());
}

void TFormMain::SetControls() {
  ButtonNext.SetVisible(true);
  for (ui::Button* b : {&ButtonInstall, &ButtonFinish}) {
    b->SetVisible(false);
    b->SetBounds(ButtonNext.Left(), ButtonNext.Top(), ButtonNext.Width(), ButtonNext.Height());
  }
}

// The pages must exist before ShowPage, which refuses a kind whose page is null. The first page is
// prepared before the modal loop starts, so a question it asks comes before that loop too.
void TFormMain::Run() {
  PagesCreate();
  CenterOnScreen();
  ShowPage(InstallPageAt(0), true);
  SetForegroundWindow(Handle());
  ShowModal();
}

bool TFormMain::PagesCreate() {
  return AtGuardedStep(false, [&]() -> bool {
    const TInstallPages pages = InstallPages;
    for (TInstallPage page : pages) {
      ui::Panel& sheet = PC_Main.Page(page);
      switch (page) {
        case ipWelcome:
          if (!FormDefWelcome) FormDefWelcome = &sheet.Add<TFormDefWelcome>();
          break;
        case ipLocation:
          if (!FormDefLocation) {
            FormDefLocation = &sheet.Add<TFormDefLocation>();
            FormDefLocation->OnFolderPresence = [this](bool has) {
              ButtonNext.SetEnabled(has);
              ButtonInstall.SetEnabled(has);
            };
          }
          break;
        case ipProgress:
          if (!FormDefProgress) FormDefProgress = &sheet.Add<TFormDefProgress>();
          break;
        default: break;
      }
    }
    return true;
  });
}

bool TFormMain::GetTabAndPage(TInstallPage APageType, PageForm*& ANextPage, ui::Panel*& ANextTab) {
  switch (APageType) {
    case ipWelcome: ANextPage = FormDefWelcome; break;
    case ipLocation: ANextPage = FormDefLocation; break;
    case ipProgress: ANextPage = FormDefProgress; break;
    default: return false;
  }
  ANextTab = &PC_Main.Page(APageType);
  return true;
}

void TFormMain::SetPageButtons(TInstallPage APageType) {
  int index = 0;
  FindInstallPageIndex(APageType, 0, index);
  const bool last = index == LastInstallPageIndex();
  ButtonPrev.SetVisible(index != 0);
  if (APageType == ipProgress) {
    for (ui::Button* b : {&ButtonCancel, &ButtonPrev, &ButtonNext, &ButtonFinish, &ButtonInstall}) b->SetEnabled(false);
  } else {
    for (ui::Button* b : {&ButtonNext, &ButtonFinish, &ButtonInstall}) b->SetEnabled(true);
    ButtonCancel.SetEnabled(!last);
    ButtonPrev.SetEnabled(!last);
  }
  ui::Button* shown = nullptr;
  if (last) {
    shown = &ButtonFinish;
  } else {
    TInstallPage next = ipWelcome;
    const bool installNext =
        APageType == ipProgress || (AdjacentInstallPage(APageType, true, next) && next == ipProgress);
    shown = installNext ? &ButtonInstall : &ButtonNext;
  }
  for (ui::Button* b : {&ButtonNext, &ButtonInstall, &ButtonFinish}) b->SetVisible(b == shown);
  SetDefaultButton(shown);
  if (last) ButtonFinish.Focus();
}

bool TFormMain::ShowPage(TInstallPage APageType, bool AForward) {
  return AtGuardedStep(false, [&]() -> bool {
    PageForm* page = nullptr;
    ui::Panel* tab = nullptr;
    if (!GetTabAndPage(APageType, page, tab) || !page || !tab) return false;
    if (!(APageType == ipWelcome && AForward) && !DoAfterPage(CurrentPage, CurrentPageIT, AForward)) return false;
    // The recorded folder is trusted no more than a chosen one: one that fails the location
    // page's checks is neither updated nor touched; the page shows why, the user chooses a
    // folder, and the run installs anew. One that does not hold the client is no installation
    // to update either.
    std::wstring recordedRefusal;
    if (APageType == ipLocation && !PrevInstallDir.empty()) {
      const FolderRefusal refusal = CheckInstallFolder(PrevInstallDir);
      if (refusal != FolderRefusal::kNone) {
        recordedRefusal = FolderRefusalText(refusal, PrevInstallDir, TranslationOrEnglish());
        PrevInstallDir.clear();
      } else if (!RecordedInstallationHoldsClient()) {
        PrevInstallDir.clear();
      }
    }
    if (APageType == ipLocation && !PrevInstallDir.empty()) {
      InstallDir = PrevInstallDir;
      TInstallPage next = ipWelcome;
      if (!AdjacentInstallPage(ipLocation, true, next) || !GetTabAndPage(next, page, tab) || !page || !tab) {
        return false;
      }
      APageType = next;
    }
    SetPageButtons(APageType);
    const bool shown = DoBeforePage(page, APageType, AForward);
    CurrentPageIT = APageType;
    CurrentPage = page;
    if (!shown) {
      (AForward ? ButtonNext : ButtonPrev).Click();
      return true;
    }
    const bool active = SetActivePage(*tab);
    if (!recordedRefusal.empty()) ShowError(TranslationOrEnglish().DialogMessages.ErrorTitle, recordedRefusal, -1);
    return active;
  });
}

bool TFormMain::ChangePage(bool AForward, int /*AFlag*/) {
  TInstallPage next = ipWelcome;
  if (AdjacentInstallPage(CurrentPageIT, AForward, next)) return ShowPage(next, AForward);
  if (AForward && CurrentPageIT == LastInstallPage()) {
    if (FFinishDone) {  // Finish after a failed installation: the window closes
      PostMessageW(Handle(), WM_CLOSE, 0, 0);
      return true;
    }
    FFinishDone = true;
    bool result = false;
    AtGuardedStep([&] {
      if (DoAfterPage(CurrentPage, CurrentPageIT, true)) result = Callbacks.finish && Callbacks.finish();
    });
    AllowClosing = true;
    if (!InstallSucceeded) {
      ShowInstallFailure();
      return result;
    }
    PostMessageW(Handle(), WM_CLOSE, 0, 0);
    return result;
  }
  return false;
}

void TFormMain::ShowInstallFailure() {
  AtGuardedStep([&] {
    if (FormDefProgress && !FormDefProgress->MemoDetails.Visible()) FormDefProgress->ButtonDetailsClick();
    ButtonFinish.SetEnabled(true);
    ButtonFinish.Focus();
    const TPTranslation& t = TranslationOrEnglish();
    // A failed update was rolled back: the earlier installation is whole.
    ShowError(t.DialogMessages.ErrorTitle,
              LaunchAsUpdate ? t.DialogMessages.UpdateFailedKept : t.DialogMessages.InstallFailed, -1);
  });
}

// The sheet is found by its address. On the progress page the default button is disabled and
// cannot take the focus, so the sheet's first Tab stop gets it.
bool TFormMain::SetActivePage(ui::Panel& AActivePage) {
  for (int i = 0; i < PC_Main.PageCount(); ++i) {
    if (&PC_Main.Page(i) == &AActivePage) PC_Main.SetActivePage(i);
  }
  // The keyboard starts on the button that moves on (Enter walks through the wizard); Tab
  // reaches the page's controls.
  if (DefaultButton() && DefaultButton()->Enabled()) {
    DefaultButton()->Focus();
  } else if (HWND first = GetNextDlgTabItem(AActivePage.Handle(), nullptr, FALSE)) {
    SetFocus(first);
  }
  return true;
}

void TFormMain::ButtonNextClick() { ChangePage(true, -1); }
void TFormMain::ButtonPrevClick() { ChangePage(false, -1); }
// Cancel takes the same road as closing the window, so the confirmation stands in one place,
// FormCloseQuery.
void TFormMain::ButtonCancelClick() { PostMessageW(Handle(), WM_CLOSE, 0, 0); }

bool TFormMain::FormCloseQuery() {
  return AtGuardedStep(true, [&]() -> bool {
    if (AllowClosing) return true;
    if (CurrentPageIT == ipProgress) return false;
    if (CurrentPageIT == LastInstallPage()) return true;
    const TPTranslation& t = TranslationOrEnglish();
    const int answer = MessageDialog(Caption(), t.DialogMessages.ConfirmCancel, mtConfirmation, {mbYes, mbNo}, mbYes,
                                     -1, 75, t.Common.OK, t.Common.Cancel, t.Common.Yes, t.Common.NO, true, true,
                                     nullptr, 0, false, false, L"", L"", true);
    if (answer != mrYes) return false;
    if (Callbacks.cancel) Callbacks.cancel();
    return true;
  });
}

bool TFormMain::DoBeforePage(PageForm* APage, TInstallPage APageType, bool AForward) {
  switch (APageType) {
    case ipWelcome: {
      const bool result = APage->OnBeforePage(APageType, AForward);
      // The question asks the user to close the client first; "Retry" goes on without asking
      // again (a file the running client holds is replaced at the restart).
      if (!CloseApplication(ClientWindowClass, ClientImagePaths())) {
        const TPTranslation& t = TranslationOrEnglish();
        const int answer = MessageDialog(Caption(), t.DialogMessages.ConfirmTerminate, mtConfirmation,
                                         {mbYes, mbCancel}, mbYes, -1, 75, t.Common.OK, t.Common.Cancel, t.Common.retry,
                                         t.Common.NO, true, true, nullptr, 0, false, false, L"", L"", true);
        if (answer != mrYes) {
          // At once, as asked; the setup's empty temporary folder goes first.
          RemoveTempDirTree();  // through the hold the entry keeps on it
          ExitProcess(0);
        }
      }
      return result;
    }
    case ipLocation:
      if (FormDefLocation->DE_Location.Text().empty()) {
        FormDefLocation->DE_Location.SetText(PrevInstallDir.empty() ? InstallDir : PrevInstallDir);
      }
      return APage->OnBeforePage(APageType, AForward);
    case ipProgress: {
      const bool result = APage->OnBeforePage(APageType, AForward);
      FormDefProgress->HideDownload();
      FormDefProgress->PB_Install.SetPosition(0);
      FormDefProgress->PB_Install.SetRange(0, InstallActions.Count());
      bool doNotRestartExplorer = false;
      // The session does not end under the worker: held off until the worker reports its end.
      FSessionHold.Hold(TranslationOrEnglish().DialogMessages.InstallRunning);
      if (!RunInstallWorker(false, FormDefProgress, Handle(), nullptr, nullptr, /*AWait=*/false, false, nullptr,
                            doNotRestartExplorer)) {
        // No worker will ever move the wizard on: the user can close it.
        FSessionHold.Release();
        AllowClosing = true;
        ButtonCancel.SetEnabled(true);
      }
      return result;
    }
    default: return false;
  }
}

bool TFormMain::DoAfterPage(PageForm* APage, TInstallPage APageType, bool AForward) {
  if (!APage) return false;
  switch (APageType) {
    case ipWelcome:
    case ipProgress: return APage->OnAfterPage(APageType, AForward);
    case ipLocation:
      if (!FormDefLocation->DE_Location.Text().empty()) {
        InstallDir = IncludeTrailingDelimiter(FormDefLocation->DE_Location.Text());
      }
      return APage->OnAfterPage(APageType, AForward);
    default: return false;
  }
}

LRESULT TFormMain::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CHANGEPAGE: ChangePage(wp != 0, static_cast<int>(lp)); return 0;
    case WM_QUERYENDSESSION:
      if (FSessionHold.Held()) return FALSE;
      return Form::HandleMessage(msg, wp, lp);
    case WM_SETRESULT:
      FSessionHold.Release();  // the worker's work is over
      InstallSucceeded = wp != 0;
      LaunchNoRestart = ResultDoNotRestartExplorer(lp);
      LaunchAsUpdate = ResultIsUpdating(lp);
      return 0;
    default: return Form::HandleMessage(msg, wp, lp);
  }
}

}  // namespace tandu
