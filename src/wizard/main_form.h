// The wizard's main window: the page control with one embedded page form per used page kind, the
// button row, and the moves between pages with their hooks. The install worker drives it with
// WM_SETRESULT and WM_CHANGEPAGE. Main thread.
#pragma once

#include <functional>

#include "i18n/languages.h"
#include "sysutil/session_end_hold.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "wizard/install_pages.h"
#include "wizard/page_form.h"

namespace tandu {

// What the program entry does at the wizard's turning points; each may be empty.
// `languageChosen`: after the language step published its translation. `finish`: when the wizard
// moves forward from its last page (its answer is the wizard's result). `cancel`: after the user
// confirmed cancelling.
struct WizardCallbacks {
  std::function<void(TLang)> languageChosen;
  std::function<bool()> finish;
  std::function<void()> cancel;
};

class TFormMain : public ui::Form {
 public:
  // Runs the language step; when it is cancelled ShowMainForm() answers false.
  explicit TFormMain(WizardCallbacks callbacks);
  ~TFormMain() override;

  bool ShowMainForm() const { return FShowMainForm; }
  // Creates the pages, shows the first one and runs the window until it closes.
  void Run();

  bool PagesCreate();
  bool GetTabAndPage(TInstallPage APageType, PageForm*& ANextPage, ui::Panel*& ANextTab);
  bool ShowPage(TInstallPage APageType, bool AForward);
  bool ChangePage(bool AForward, int AFlag);
  bool SetActivePage(ui::Panel& AActivePage);
  void SetTranslation(bool AOnCreate);
  void SetControls();
  bool FormCloseQuery();

  TInstallPage CurrentPageType() const { return CurrentPageIT; }

  // In creation order, which is the Tab order: the page's controls, then < Prev,
  // Next/Install/Finish, Cancel.
  ui::PageControl& PC_Main;
  ui::Button& ButtonPrev;
  ui::Button& ButtonNext;
  ui::Button& ButtonInstall;
  ui::Button& ButtonFinish;
  ui::Button& ButtonCancel;
  ui::Bevel& BevelMain;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void FormCreate();
  void FormDestroy();
  void ButtonNextClick();
  void ButtonPrevClick();
  void ButtonCancelClick();
  bool DoBeforePage(PageForm* APage, TInstallPage APageType, bool AForward);
  bool DoAfterPage(PageForm* APage, TInstallPage APageType, bool AForward);
  void SetPageButtons(TInstallPage APageType);
  // After a failed installation: the log shown, Finish enabled to close, and the error told.
  void ShowInstallFailure();

  WizardCallbacks Callbacks;
  bool RebootWin = false;
  bool AllowClosing = false;
  bool FFinishDone = false;  // the finish step has run
  TInstallPage CurrentPageIT = ipWelcome;
  PageForm* CurrentPage = nullptr;
  bool FShowMainForm = true;
  // Held from the worker's start to its end (WM_SETRESULT): logoff and shutdown wait.
  SessionEndHold FSessionHold;

 public:
  // Whether the end of the session is held off now.
  bool SessionEndHeld() const { return FSessionHold.Held(); }
};

}  // namespace tandu
