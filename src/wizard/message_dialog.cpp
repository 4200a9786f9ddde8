#include "wizard/message_dialog.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "ui/access_keys.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/text_layout.h"

namespace tandu {

namespace {

// The widest a message runs on one line (96-DPI units): with the picture and the margins the
// dialog stays narrower than the wizard (504).
constexpr int kMaxTextWidth = 400;

// The dialog's own button glyph list: two images of three 16-pixel states each.
constexpr ButtonImageList kOwnButtonGlyphs{48, 16, ui::Glyph::Accept, ui::Glyph::Refuse};
constexpr int kButtonGap = 5;

// Remembered "Don't ask" answers by identifier; main thread only, for the process's life.
std::map<std::wstring, int>& DontAskAnswers() {
  static std::map<std::wstring, int> answers;
  return answers;
}

std::wstring CountdownCaption(const std::wstring& caption, int seconds) {
  return caption + L" (" + std::to_wstring(seconds) + L")";
}

// The dialog form; it lives for one MessageDialog call.
class TFormMD : public ui::Form {
 public:
  // The buttons, the progress bar and the row positions set here are starting values;
  // MessageDialog moves them down when the text needs more room, and shows the buttons it offers.
  explicit TFormMD(bool showCloseButton)
      : Form(L"", 440, 105, ui::FormStyle{showCloseButton, true, false, true}),
        ImageMD(Add<ui::Image>(kMessageImage)),
        ButtonOK(Add<ui::Button>(L"OK", ui::mrOk, kMessageButtonOK)),
        ButtonCancel(Add<ui::Button>(L"Cancel", ui::mrCancel, kMessageButtonCancel)),
        ButtonYes(Add<ui::Button>(L"&Yes", ui::mrYes, kMessageButtonYes)),
        ButtonNo(Add<ui::Button>(L"&No", ui::mrNo, kMessageButtonNo)),
        PB_MD(Add<ui::ProgressBar>(kMessageProgress)),
        LabelText(Add<ui::Label>(L"", kMessageText)),
        cbDontShow(Add<ui::CheckBox>(L"", kMessageDontAsk)) {
    ImageMD.SetBounds(16, 16, 48, 48);
    ButtonOK.SetBounds(64, 72, 75, 25);
    ButtonCancel.SetBounds(144, 72, 75, 25);
    ButtonYes.SetBounds(224, 72, 75, 25);
    ButtonNo.SetBounds(304, 72, 75, 25);
    for (ui::Button* b : Buttons()) b->SetVisible(false);
    PB_MD.SetBounds(16, 72, 409, 9);
    PB_MD.SetStep(1);
    LabelText.SetBounds(80, 16, 0, 0);
    cbDontShow.SetBounds(236, 175, 89, 19);
    cbDontShow.SetVisible(false);
  }

  std::array<ui::Button*, 4> Buttons() { return {&ButtonOK, &ButtonCancel, &ButtonYes, &ButtonNo}; }

  // The caption text width of a button, as the canvas measures it, in 96-DPI units.
  int TextWidth(const std::wstring& text) {
    const ui::WindowDC dc(Handle());
    const SIZE size = ui::MeasureTextRuns(dc.Get(), Fonts(), Fonts().Normal(), text, ui::kTextPrefix);
    return Scale().UnitsCeil(size.cx);
  }

  // Runs every 10 ms against a bar range of MaxShowTime * 100, so 100 steps make one second. With
  // MaxShowTime 5 the caption starts at (5) and TimeRemain at 4; step 100 shows (4), step 400
  // shows (1), and step 500 shows (0) and takes TimeRemain to -1, which ends the countdown.
  void TimerProgressTimer() {
    PB_MD.StepIt();
    if (PB_MD.Position() % 100 == 0) {
      DButton->SetText(CountdownCaption(Hint(DButton), TimeRemain));
      --TimeRemain;
    }
    if (TimeRemain < 0) {
      // The timer stops before the click, so no further tick can press the button again while the
      // dialog closes.
      StopTimer(kCountdownTimerId);
      DButton->SetText(Hint(DButton));
      PB_MD.SetVisible(false);
      DButton->Click();
    }
  }

  // The caption without the countdown suffix. Looking up a button that has no entry adds an empty
  // one, so MessageDialog fills in all four before the timer runs.
  std::wstring& Hint(ui::Button* b) { return hints_[b]; }

  ui::Image& ImageMD;
  ui::Button& ButtonOK;
  ui::Button& ButtonCancel;
  ui::Button& ButtonYes;
  ui::Button& ButtonNo;
  ui::ProgressBar& PB_MD;
  ui::Label& LabelText;
  ui::CheckBox& cbDontShow;
  // The default button, or null when there is none; once a countdown is set up, the button it will
  // press.
  ui::Button* DButton = nullptr;
  // The number the next full second will show; below zero the time is up.
  int TimeRemain = 0;

 private:
  std::map<ui::Button*, std::wstring> hints_;
};

ui::Glyph MessageGlyph(TMsgDlgType type) {
  switch (type) {
    case mtWarning: return ui::Glyph::Warning;
    case mtError: return ui::Glyph::Error;
    case mtInformation: return ui::Glyph::Information;
    default: return ui::Glyph::Confirmation;
  }
}

// The form this dialog centres on when asked to: the thread's active window, else none.
HWND OwnerForm() {
  // GetActiveWindow sees only windows of the calling thread, so a window of another thread or
  // program is never chosen.
  HWND active = GetActiveWindow();
  return active && IsWindowVisible(active) ? active : nullptr;
}

// One button of the row: its kind, its control, its caption and the caption a blank one takes.
struct Offer {
  TMsgDlgBtn kind;
  ui::Button* button;
  std::wstring caption;
  const wchar_t* blankDefault;
};

// The buttons the dialog offers, and which of them Escape and the countdown press.
struct ButtonChoice {
  std::array<Offer, 4> row;  // in the row's order, left to right: Yes, No, OK, Cancel
  TMsgDlgButtons offered;
  int count = 0;
  ui::Button* escape = nullptr;
  ui::Button* timed = nullptr;  // the default button, else the Escape button

  bool Offered(TMsgDlgBtn b) const { return offered.Has(b); }
};

// Step 1: which buttons show with which captions, the default (form.DButton), the Escape and the
// timed one.
ButtonChoice ChooseButtons(TFormMD& form, TMsgDlgButtons buttons, TMsgDlgBtn defaultButton, const std::wstring& ok,
                           const std::wstring& cancel, const std::wstring& yes, const std::wstring& no,
                           bool noBlankCaptions) {
  if (buttons.Empty()) buttons = {mbOK};
  ButtonChoice choice{{{{mbYes, &form.ButtonYes, yes, L"Yes"},
                        {mbNo, &form.ButtonNo, no, L"No"},
                        {mbOK, &form.ButtonOK, ok, L"OK"},
                        {mbCancel, &form.ButtonCancel, cancel, L"Cancel"}}},
                      buttons};
  for (Offer& o : choice.row) {
    if (!choice.Offered(o.kind)) continue;
    ++choice.count;
    if (noBlankCaptions && o.caption.empty()) o.caption = o.blankDefault;
  }
  // Yes and No take access keys; OK and Cancel go with Enter and Escape.
  const std::vector<std::wstring> keyed =
      ui::WithAccessKeys({{choice.row[0].caption, L'Y'}, {choice.row[1].caption, L'N'}});
  choice.row[0].caption = keyed[0];
  choice.row[1].caption = keyed[1];
  auto buttonOf = [&](TMsgDlgBtn b) -> ui::Button* {
    for (Offer& o : choice.row)
      if (o.kind == b) return o.button;
    return nullptr;
  };

  TMsgDlgBtn defaultKind = choice.Offered(mbOK) ? mbOK : mbYes;
  bool hasDefault = choice.Offered(mbOK) || choice.Offered(mbYes);
  if (choice.Offered(defaultButton) && buttonOf(defaultButton)) {
    defaultKind = defaultButton;
    hasDefault = true;
  }
  const TMsgDlgBtn escapeKind = choice.Offered(mbCancel) ? mbCancel : choice.Offered(mbNo) ? mbNo : mbOK;
  form.DButton = hasDefault ? buttonOf(defaultKind) : nullptr;
  choice.escape = buttonOf(escapeKind);
  choice.timed = form.DButton ? form.DButton : choice.escape;
  return choice;
}

// Step 2: measures the buttons (the widest caption, the timed one with its countdown, the glyph
// and the margins) and lays the form out: the text (wrapped when too wide for the work area), the
// countdown's bar, the row of buttons centred, the "do not ask again" box.
void LayOut(TFormMD& form, ButtonChoice& choice, const ButtonImageList* glyphs, int minButtonWidth, int maxShowTime,
            bool showDontAsk, const std::wstring& dontAskMess) {
  const bool countdown = maxShowTime > 1;
  int captionWidth = 0;
  for (Offer& o : choice.row) {
    if (!choice.Offered(o.kind)) continue;
    std::wstring measured =
        (countdown && o.button == choice.timed) ? CountdownCaption(o.caption, maxShowTime) : o.caption;
    captionWidth = std::max(captionWidth, form.TextWidth(measured));
  }
  const int glyphWidth = glyphs ? glyphs->width : 0;
  const int glyphHeight = glyphs ? glyphs->height : 0;
  const int buttonWidth =
      std::max(minButtonWidth, captionWidth + glyphWidth + ((form.ButtonOK.Height() - glyphHeight) * 3) / 2);
  const int rowWidth = choice.count * buttonWidth + (choice.count - 1) * kButtonGap;
  int clientWidth = std::max(form.LabelText.Left() + form.LabelText.Width() + form.ImageMD.Left(), rowWidth + 32);
  form.SetClientSize(clientWidth, form.ClientSize().cy);

  // A text wider than kMaxTextWidth wraps at that width, so the dialog stays narrower than the
  // wizard; one too wide for the work area wraps in a window as wide as the work area.
  RECT work = form.WorkArea();
  SIZE window = form.WindowSize();
  const int margin = form.ImageMD.Left();
  int labelWidth = form.LabelText.Width();
  if (labelWidth > kMaxTextWidth) labelWidth = kMaxTextWidth;
  if (window.cx > work.right - work.left) {
    labelWidth = std::min<int>(labelWidth,
                               clientWidth - (window.cx - (work.right - work.left)) - form.LabelText.Left() - margin);
  }
  if (labelWidth < form.LabelText.Width()) {
    clientWidth = std::max(form.LabelText.Left() + labelWidth + margin, rowWidth + 32);
    form.SetClientSize(clientWidth, form.ClientSize().cy);
    form.LabelText.SetAutoSize(false);
    form.LabelText.SetWordWrap(true);
    form.LabelText.SetBounds(form.LabelText.Left(), form.LabelText.Top(), labelWidth, form.LabelText.Height());
    form.LabelText.SetBounds(form.LabelText.Left(), form.LabelText.Top(), labelWidth,
                             form.LabelText.TextHeightAtWidth());
  }

  form.PB_MD.SetVisible(countdown);
  form.PB_MD.SetBounds(form.PB_MD.Left(), std::max(form.PB_MD.Top(), form.LabelText.Bottom() + 8),
                       clientWidth - 2 * form.PB_MD.Left(), form.PB_MD.Height());
  const int rowTop = countdown ? std::max(form.ButtonOK.Top(), form.PB_MD.Bottom() + 8)
                               : std::max(form.ButtonOK.Top(), form.LabelText.Bottom() + 8);
  form.SetClientSize(clientWidth, std::max<int>(form.ClientSize().cy, rowTop + form.ButtonOK.Height() + 8));

  const int windowWidth = form.WindowSize().cx;
  int n = 0;
  for (Offer& o : choice.row) {
    form.Hint(o.button) = o.caption;
    o.button->SetText(o.caption);
    o.button->SetVisible(choice.Offered(o.kind));
    o.button->SetGlyph(
        glyphs ? std::optional<ui::Glyph>(o.kind == mbOK || o.kind == mbYes ? glyphs->accepting : glyphs->refusing)
               : std::nullopt);
    int left = o.button->Left();
    if (choice.Offered(o.kind)) left = n++ * (buttonWidth + kButtonGap) + (windowWidth - rowWidth) / 2;
    o.button->SetBounds(left, rowTop, buttonWidth, o.button->Height());
  }

  if (showDontAsk) {
    form.cbDontShow.SetText(dontAskMess);
    form.cbDontShow.SetVisible(true);
    const int top = rowTop + form.ButtonOK.Height();
    // Wide enough for its caption: box, gap and text.
    const int boxWidth = std::max(form.cbDontShow.Width(), form.TextWidth(dontAskMess) + 24);
    form.cbDontShow.SetBounds(10, top, boxWidth, form.cbDontShow.Height());
    form.SetClientSize(clientWidth, form.cbDontShow.Bottom() + 3);
  }
}

// Step 3: with more than one second to show, the timed button counts the seconds down on its
// caption and is pressed when they have run out.
void StartCountdown(TFormMD& form, ui::Button* timed, int maxShowTime) {
  form.TimeRemain = maxShowTime - 1;
  if (maxShowTime <= 1) return;
  timed->SetText(CountdownCaption(form.Hint(timed), maxShowTime));
  form.DButton = timed;
  form.PB_MD.SetRange(0, maxShowTime * 100);
  form.StartTimer(kCountdownTimerId, 10, [&form] { form.TimerProgressTimer(); });
}

}  // namespace

int MessageDialog(const std::wstring& Caption, const std::wstring& Text, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                  TMsgDlgBtn DefaultButton, int MaxShowTime, int ButtonWidth, const std::wstring& OK,
                  const std::wstring& Cancel, const std::wstring& Yes, const std::wstring& NO, bool OwnerFormCenter,
                  bool ShowButtonsGlyphs, const ButtonImageList* CustomImageList, int NumGlyphs, bool NoBlankCaptions,
                  bool ShowDontAsk, const std::wstring& DontAskID, const std::wstring& DontAskMess,
                  bool ShowCloseButton) {
  if (ShowDontAsk) {
    auto remembered = DontAskAnswers().find(DontAskID);
    if (remembered != DontAskAnswers().end()) return remembered->second;
  }
  HWND owner = OwnerFormCenter ? OwnerForm() : nullptr;
  TFormMD form(ShowCloseButton);
  form.SetCaption(Caption);
  form.LabelText.SetText(Text);

  ButtonChoice choice = ChooseButtons(form, Buttons, DefaultButton, OK, Cancel, Yes, NO, NoBlankCaptions);
  const ButtonImageList* glyphs = ShowButtonsGlyphs ? (CustomImageList ? CustomImageList : &kOwnButtonGlyphs) : nullptr;
  (void)NumGlyphs;  // the glyphs are drawn in code at one size, whatever the states per image
  LayOut(form, choice, glyphs, ButtonWidth, MaxShowTime, ShowDontAsk, DontAskMess);
  form.SetDefaultButton(form.DButton);
  if (ShowCloseButton) form.SetCancelButton(choice.escape);
  if (DlgType != mtCustom) form.ImageMD.SetGlyph(MessageGlyph(DlgType));
  StartCountdown(form, choice.timed, MaxShowTime);
  form.SetInitialFocus(choice.timed);

  if (owner) {
    form.CenterOn(owner);
  } else {
    form.CenterOnScreen();
  }
  const int answer = form.ShowModal(owner);
  if (ShowDontAsk && form.cbDontShow.Checked()) DontAskAnswers()[DontAskID] = answer;
  return answer;
}

}  // namespace tandu
