/*
 * Builds the main form inside a modal driver run, because its constructor shows the language
 * dialog and waits for OK, then shows the form and creates its pages.
 */
#include "made_wizard.h"

#include "core/product.h"
#include "wizard/language_dialog.h"
#include "modal_driver.h"
#include "ui_driver.h"

namespace tandu::test {

std::unique_ptr<TFormMain> MakeWizard(const std::function<void(HWND)>& look) {
  std::unique_ptr<TFormMain> wizard;
  ui::DriveModal(
      {ProgName, kLangList}, [&] { wizard = std::make_unique<TFormMain>(WizardCallbacks{}); },
      [&](HWND dialog) {
        if (look) look(dialog);
        ui::Click(ui::FindControl(dialog, kLangButtonOK));
      });
  // Each step needs the one before it, so the chain stops at the first failure.
  if (!wizard || !wizard->ShowMainForm() || !wizard->PagesCreate()) return nullptr;
  return wizard;
}

}  // namespace tandu::test
