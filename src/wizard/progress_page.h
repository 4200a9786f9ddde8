// The progress page: the (unused, hidden) download row, the install bar, and the details log the
// install worker fills through InstallProgressView. Main thread.
#pragma once

#include "core/worker_contract.h"
#include "wizard/page_form.h"

namespace tandu {

class TFormDefProgress : public PageForm, public InstallProgressView {
 public:
  explicit TFormDefProgress(ui::Container& ASheet);

  // Hides the download row and moves the rows below it up, the log growing by the same amount.
  void HideDownload();
  // Disables the button and shows the log (which holds every line added so far).
  void ButtonDetailsClick();

  // InstallProgressView, called on the main thread by the workers.
  void AddDetailsLine(const std::wstring& line) override;
  void SetProgressPosition(int position) override;
  void SetProgressMax(int max) override;
  int ProgressMax() const override;
  // Fills the bar's first step as the pass runs; the next position returns it to whole steps.
  void SetPassProgress(uint64_t done, uint64_t total) override;

  ui::Image& ImageProgressTop;
  ui::Bevel& BevelProgressTop;
  ui::Label& LabelProgressDownload;
  ui::ProgressBar& PB_Download;
  ui::Label& LabelProgressInstall;
  ui::ProgressBar& PB_Install;
  ui::Button& ButtonDetails;
  ui::Memo& MemoDetails;

 private:
  void FormCreate();
  // Back from the pass's finer range to whole steps, if the bar is in it.
  void EndPass();

  // During the pass the bar counts hundredths of a step; FPassMax keeps the steps' maximum.
  bool FInPass = false;
  int FPassMax = 0;
};

extern TFormDefProgress* FormDefProgress;

}  // namespace tandu
