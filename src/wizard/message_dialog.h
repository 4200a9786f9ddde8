// The message dialog every question and error of the setup goes through: up to four buttons
// (Yes, No, OK, Cancel) with the caller's captions, a glyph for the message type, an optional
// countdown that presses the default button, and an optional "Don't ask" box whose answer is
// remembered for the rest of the process.
#pragma once

#include <initializer_list>
#include <string>

#include "ui/form.h"
#include "ui/glyphs.h"

namespace tandu {

enum TMsgDlgType : int { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn : int {
  mbYes,
  mbNo,
  mbOK,
  mbCancel,
  mbAbort,
  mbRetry,
  mbIgnore,
  mbAll,
  mbNoToAll,
  mbYesToAll,
  mbHelp,
  mbClose,
};

// A set of TMsgDlgBtn. Only mbYes, mbNo, mbOK and mbCancel have buttons.
class TMsgDlgButtons {
 public:
  TMsgDlgButtons() = default;
  TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons) {
    for (TMsgDlgBtn b : buttons) bits_ |= 1u << b;
  }
  bool Has(TMsgDlgBtn b) const { return (bits_ & (1u << b)) != 0; }
  bool Empty() const { return bits_ == 0; }

 private:
  unsigned bits_ = 0;
};

// Button glyphs to use instead of the dialog's own: `width` is the width of one image with all
// its glyph states side by side (NumGlyphs of them), `height` its height.
struct ButtonImageList {
  int width;
  int height;
  ui::Glyph accepting;  // image 0: OK and Yes
  ui::Glyph refusing;   // image 1: Cancel and No
};

// Modal results of the dialog (closing by the close box answers mrCancel).
using ui::mrCancel;
using ui::mrNo;
using ui::mrOk;
using ui::mrYes;

// Control ids of the dialog, for tests and accessibility tools.
constexpr int kMessageButtonOK = 101;
constexpr int kMessageButtonCancel = 102;
constexpr int kMessageButtonYes = 103;
constexpr int kMessageButtonNo = 104;
constexpr int kMessageProgress = 105;
constexpr int kMessageText = 106;
constexpr int kMessageDontAsk = 107;
constexpr int kMessageImage = 108;
// The countdown's timer id (its ticks are WM_TIMER messages with this id, every 10 ms).
constexpr UINT kCountdownTimerId = 1;

// Shows the dialog and returns the pressed button's result. Main thread only. Buttons empty
// means OK only; MaxShowTime 2 or more starts a countdown of that many seconds (-1: none);
// ButtonWidth is the minimum button width in 96-DPI units. With ShowDontAsk and an answer
// remembered under DontAskID, nothing is shown and that answer is returned. Without
// ShowCloseButton the window has no close box and Escape does nothing. When no default button
// results (neither OK nor Yes offered nor the preferred one), the countdown counts on and
// presses the Escape button. A failure while building the dialog propagates.
int MessageDialog(const std::wstring& Caption, const std::wstring& Text, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                  TMsgDlgBtn DefaultButton, int MaxShowTime, int ButtonWidth, const std::wstring& OK,
                  const std::wstring& Cancel, const std::wstring& Yes, const std::wstring& NO, bool OwnerFormCenter,
                  bool ShowButtonsGlyphs, const ButtonImageList* CustomImageList, int NumGlyphs, bool NoBlankCaptions,
                  bool ShowDontAsk, const std::wstring& DontAskID, const std::wstring& DontAskMess,
                  bool ShowCloseButton);

// The same from any thread: the dialog is shown on the main thread (see sysutil/main_thread_call.h)
// and the caller waits for the answer. On the main thread itself the wait keeps serving the
// calls other threads hand to it. An exception of the dialog is raised again in the caller.
int ThreadedMessageDialog(const std::wstring& Caption, const std::wstring& Text, TMsgDlgType DlgType,
                          TMsgDlgButtons Buttons, TMsgDlgBtn DefaultButton, int MaxShowTime, int ButtonWidth,
                          const std::wstring& OK, const std::wstring& Cancel, const std::wstring& Yes,
                          const std::wstring& NO, bool OwnerFormCenter, bool ShowButtonsGlyphs,
                          const ButtonImageList* CustomImageList, int NumGlyphs, bool NoBlankCaptions, bool ShowDontAsk,
                          const std::wstring& DontAskID, const std::wstring& DontAskMess, bool ShowCloseButton);

// An information or error message with an OK button, from any thread. An empty caption shows
// the application's title; AMaxShowTime -1 means no countdown.
void ShowInformation(const std::wstring& ACaption, const std::wstring& AText, int AMaxShowTime);
void ShowError(const std::wstring& ACaption, const std::wstring& AText, int AMaxShowTime);

}  // namespace tandu
