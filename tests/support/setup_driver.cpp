#include "setup_driver.h"

#include "wizard/language_dialog.h"
#include "test_support.h"
#include "ui_driver.h"
#include "wizard/message_dialog.h"
#include "wizard/wizard_ids.h"

namespace tandu::test {

namespace drv = tandu::test::ui;

namespace {

// A visible top-level window of the process that holds the control.
HWND WaitForTopWithControl(const RunningSetup& setup, int controlId, DWORD timeoutMs) {
  if (!setup.Started()) return nullptr;
  HWND found = nullptr;
  WaitUntil(
      "a window of the setup with control " + std::to_string(controlId),
      [&] {
        found = drv::FindTopWindowWhere(setup.Pid(), [&](HWND w) { return drv::FindControl(w, controlId) != nullptr; });
        return found != nullptr;
      },
      timeoutMs);
  return found;
}

}  // namespace

LocalStatsPort::LocalStatsPort(unsigned short port) {
  SetEnvironmentVariableW(L"TANDU_TEST_STATS_PORT", std::to_wstring(port).c_str());
}

RunningSetup::RunningSetup(const std::wstring& args, const std::wstring& exe) {
  std::wstring cmd = Quoted(exe.empty() ? ExeDir() + L"TanduSetup.exe" : exe);
  if (!args.empty()) cmd += L" " + args;
  process_ = StartProcess(cmd);
}

RunningSetup::~RunningSetup() {
  if (process_) process_.Terminate();
}

long RunningSetup::ExitCode(DWORD timeoutMs) const { return process_ ? process_.ExitCode(timeoutMs) : -1; }

HWND WaitForLanguageDialog(const RunningSetup& setup, DWORD timeoutMs) {
  return WaitForTopWithControl(setup, kLangList, timeoutMs);
}

void ChooseLanguage(HWND dialog, TLang lang) {
  // The language value serves as the list index, so the box must hold the languages in TLang's
  // order.
  SendMessageW(drv::FindControl(dialog, kLangList), CB_SETCURSEL, lang, 0);
  drv::Click(drv::FindControl(dialog, kLangButtonOK));
}

HWND WaitForWizard(const RunningSetup& setup, DWORD timeoutMs) {
  return WaitForTopWithControl(setup, kWizardPages, timeoutMs);
}

bool Shows(HWND wizard, int controlId) {
  HWND control = drv::FindControl(wizard, controlId);
  return control && IsWindowVisible(control);
}

bool WaitUntilShows(HWND wizard, int controlId, DWORD timeoutMs) {
  return WaitUntil(
      "the wizard's control " + std::to_string(controlId) + " to show", [&] { return Shows(wizard, controlId); },
      timeoutMs);
}

HWND WaitForMessageDialog(const RunningSetup& setup, DWORD timeoutMs) {
  return WaitForTopWithControl(setup, kMessageText, timeoutMs);
}

HWND WaitForFolderDialog(const RunningSetup& setup, DWORD timeoutMs) {
  return WaitForTopWithControl(setup, kFolderTree, timeoutMs);
}

}  // namespace tandu::test
