#include <windows.h>

#include <exception>

#include "core/product.h"
#include "sysutil/failure.h"
#include "sysutil/main_thread_call.h"
#include "sysutil/failure_boundary.h"
#include "sysutil/message_pump.h"
#include "sysutil/win_handles.h"
#include "wizard/message_dialog.h"

namespace tandu {

namespace {

// A short-lived thread that hands one MessageDialog call to the main thread and waits for it.
class TThreadMess {
 public:
  std::wstring Caption, Text, _DontAskID, OK, Cancel, Yes, NO, _DontAskMess;
  TMsgDlgType DlgType = mtInformation;
  TMsgDlgButtons Buttons;
  TMsgDlgBtn DefaultButton = mbOK;
  int NumGlyphs = 0, ButtonWidth = 0, ResultDlg = mrCancel, MaxShowTime = -1;
  bool OwnerFormCenter = false, ShowButtonsGlyphs = false, NoBlankCaptions = false, _ShowDontask = false,
       ShowCloseButton = true;
  const ButtonImageList* CustomImageList = nullptr;
  std::exception_ptr Error;

  // Created suspended; Resume starts Execute.
  TThreadMess() {
    thread_.Reset(CreateThread(nullptr, 0, &TThreadMess::Entry, this, CREATE_SUSPENDED, nullptr));
    if (!thread_) throw Failure("CreateThread failed");
  }
  ~TThreadMess() { WaitFor(); }

  void Resume() { ResumeThread(thread_.Get()); }

  // Waits for the thread; on the main thread the wait keeps serving handed-over calls (the
  // dialog itself is one of them).
  void WaitFor() {
    if (!thread_) return;
    WaitOptions options;
    options.pumpMessages = IsMainThread();
    // The worker keeps a raw pointer to this object, so a quit message must not end the wait while
    // the thread still runs.
    options.stopOnQuit = false;
    WaitPumping(thread_.Get(), INFINITE, options);
    // With the handle gone, the destructor's second WaitFor returns at once.
    thread_.Reset();
  }

 private:
  static DWORD WINAPI Entry(LPVOID self) {
    static_cast<TThreadMess*>(self)->Execute();
    return 0;
  }

  void Execute() {
    // An exception that left the thread's entry function would end the process, so it is kept in
    // Error for ThreadedMessageDialog to rethrow on the calling thread.
    Error = CarriedToCaller([this] {
      RunOnMainThread([this] {
        ResultDlg = MessageDialog(Caption, Text, DlgType, Buttons, DefaultButton, MaxShowTime, ButtonWidth, OK, Cancel,
                                  Yes, NO, OwnerFormCenter, ShowButtonsGlyphs, CustomImageList, NumGlyphs,
                                  NoBlankCaptions, _ShowDontask, _DontAskID, _DontAskMess, ShowCloseButton);
      });
    });
  }

  win::Handle thread_;
};

void ShowOkMessage(const std::wstring& caption, const std::wstring& text, TMsgDlgType type, int maxShowTime) {
  // OK is the one button, so the result is dropped. ShowError(L"", L"Disk full", 10), for example,
  // shows the text under ProgName with mtError and passes 10 on as the show time.
  ThreadedMessageDialog(caption.empty() ? ProgName : caption, text, type, {mbOK}, mbOK, maxShowTime, 75, L"OK",
                        L"Cancel", L"Yes", L"No", false, true, nullptr, 3, true, false, L"1", L"Don't ask", true);
}

}  // namespace

int ThreadedMessageDialog(const std::wstring& Caption, const std::wstring& Text, TMsgDlgType DlgType,
                          TMsgDlgButtons Buttons, TMsgDlgBtn DefaultButton, int MaxShowTime, int ButtonWidth,
                          const std::wstring& OK, const std::wstring& Cancel, const std::wstring& Yes,
                          const std::wstring& NO, bool OwnerFormCenter, bool ShowButtonsGlyphs,
                          const ButtonImageList* CustomImageList, int NumGlyphs, bool NoBlankCaptions, bool ShowDontAsk,
                          const std::wstring& DontAskID, const std::wstring& DontAskMess, bool ShowCloseButton) {
  TThreadMess thread;
  thread.Caption = Caption;
  thread.Text = Text;
  thread.DlgType = DlgType;
  thread.Buttons = Buttons;
  thread.DefaultButton = DefaultButton;
  thread.MaxShowTime = MaxShowTime;
  thread.ButtonWidth = ButtonWidth;
  thread.OK = OK;
  thread.Cancel = Cancel;
  thread.Yes = Yes;
  thread.NO = NO;
  thread.OwnerFormCenter = OwnerFormCenter;
  thread.ShowButtonsGlyphs = ShowButtonsGlyphs;
  thread.CustomImageList = CustomImageList;
  thread.NumGlyphs = NumGlyphs;
  thread.NoBlankCaptions = NoBlankCaptions;
  thread._ShowDontask = ShowDontAsk;
  thread._DontAskID = DontAskID;
  thread._DontAskMess = DontAskMess;
  thread.ShowCloseButton = ShowCloseButton;
  thread.Resume();
  thread.WaitFor();
  if (thread.Error) std::rethrow_exception(thread.Error);
  return thread.ResultDlg;
}

void ShowInformation(const std::wstring& ACaption, const std::wstring& AText, int AMaxShowTime) {
  ShowOkMessage(ACaption, AText, mtInformation, AMaxShowTime);
}

void ShowError(const std::wstring& ACaption, const std::wstring& AText, int AMaxShowTime) {
  ShowOkMessage(ACaption, AText, mtError, AMaxShowTime);
}

}  // namespace tandu
