#include "wizard/language_dialog.h"

#include "sysutil/failure_boundary.h"

namespace tandu {

namespace {

bool ModifierHeld() { return GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0; }

}  // namespace

// Tab order as the controls read on screen: the list, OK, Cancel.
TFormLang::TFormLang()
    : Form(L"", 273, 113, ui::FormStyle{true, true, false, true}),
      LabelText(Add<ui::Label>(L"", kLangPrompt)),
      CB_Lang(Add<ui::ComboList>(kLangList)),
      ButtonOK(Add<ui::Button>(L"OK", ui::mrOk, kLangButtonOK)),
      ButtonCancel(Add<ui::Button>(L"Cancel", ui::mrCancel, kLangButtonCancel)) {
  LabelText.SetBounds(16, 16, 0, 0);
  CB_Lang.SetBounds(16, 40, 241, 24);
  ButtonOK.SetBounds(59, 80, 75, 25);
  ButtonCancel.SetBounds(139, 80, 75, 25);
  ButtonOK.SetGlyph(ui::Glyph::Accept);
  ButtonCancel.SetGlyph(ui::Glyph::Refuse);
  SetDefaultButton(&ButtonOK);
  SetCancelButton(&ButtonCancel);
  SetInitialFocus(&CB_Lang);
  CB_Lang.onKeyDown = [this](WORD key) { return CB_LangKeyDown(key); };
}

bool TFormLang::CB_LangKeyDown(WORD AKey) {
  if (AKey != VK_RETURN) return false;
  // Enter with a modifier, or while the list is open, is the list's own (it closes the list).
  if (!ModifierHeld() && !CB_Lang.DroppedDown() && ButtonOK.Enabled()) ButtonOK.Click();
  return true;
}

bool SelectLanguage(const std::wstring& ACaption, const std::wstring& APrompt, TLang& ALanguage) {
  return AtGuardedStep(false, [&] {
    TFormLang form;
    form.SetCaption(ACaption);
    form.LabelText.SetText(APrompt);
    for (const std::wstring& caption : LanguageCaptions) form.CB_Lang.AddItem(caption);
    form.CB_Lang.SetItemIndex(ALanguage);
    form.CenterOnScreen();
    const bool confirmed = form.ShowModal() == ui::mrOk;
    const int index = form.CB_Lang.ItemIndex();
    if (confirmed && index >= 0 && index < kLangCount) ALanguage = static_cast<TLang>(index);
    return confirmed;
  });
}

}  // namespace tandu
