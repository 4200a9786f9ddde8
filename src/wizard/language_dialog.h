// The language dialog: a list of the sixteen languages, each caption in its own script.
// Main thread only.
#pragma once

#include <string>

#include "i18n/languages.h"
#include "ui/controls.h"
#include "ui/form.h"

namespace tandu {

// Control ids, for tests and accessibility tools.
constexpr int kLangPrompt = 201;
constexpr int kLangList = 202;
constexpr int kLangButtonOK = 203;
constexpr int kLangButtonCancel = 204;

class TFormLang : public ui::Form {
 public:
  TFormLang();

  // Enter confirms (clicks ButtonOK when enabled) only while the list is closed and no Shift,
  // Ctrl or Alt is held; the list keeps every other key. Answers true when it took the key.
  bool CB_LangKeyDown(WORD AKey);

  ui::Label& LabelText;
  ui::ComboList& CB_Lang;
  ui::Button& ButtonOK;
  ui::Button& ButtonCancel;
};

// Shows the dialog with ACaption and APrompt and ALanguage selected. True when the user
// confirmed; ALanguage is then the chosen language. Cancel, Escape, the close box or a failure
// answer false and leave ALanguage alone.
bool SelectLanguage(const std::wstring& ACaption, const std::wstring& APrompt, TLang& ALanguage);

}  // namespace tandu
