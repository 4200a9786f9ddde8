#include "wizard/progress_page.h"

#include <algorithm>

#include "i18n/translation.h"
#include "ui/access_keys.h"
#include "wizard/page_banner.h"
#include "wizard/wizard_ids.h"

namespace tandu {

TFormDefProgress* FormDefProgress = nullptr;

namespace {

// Parts of one step of the install bar while the extraction pass fills its first step.
constexpr int kPassParts = 100;

}  // namespace

TFormDefProgress::TFormDefProgress(ui::Container& ASheet)
    : PageForm(ASheet),
      ImageProgressTop(Add<ui::Image>()),
      BevelProgressTop(Add<ui::Bevel>()),
      LabelProgressDownload(Add<ui::Label>(L"Download progress:", kProgressDownloadLabel)),
      PB_Download(Add<ui::ProgressBar>(kProgressDownloadBar)),
      LabelProgressInstall(Add<ui::Label>(L"Install progress:", kProgressInstallLabel)),
      PB_Install(Add<ui::ProgressBar>(kProgressInstallBar)),
      ButtonDetails(Add<ui::Button>(L"Details...", ui::mrNone, kProgressDetails)),
      MemoDetails(Add<ui::Memo>(kProgressMemo)) {
  PlaceBanner(ImageProgressTop, BevelProgressTop);
  LabelProgressDownload.SetBounds(8, 72, 0, 0);
  PB_Download.SetBounds(8, 88, 481, 17);
  LabelProgressInstall.SetBounds(8, 112, 0, 0);
  PB_Install.SetBounds(8, 128, 481, 17);
  ButtonDetails.SetBounds(8, 152, 75, 25);
  MemoDetails.SetBounds(8, 184, 481, 129);
  MemoDetails.SetVisible(false);
  ButtonDetails.onClick = [this] { ButtonDetailsClick(); };
  FormCreate();
}

void TFormDefProgress::FormCreate() {
  const TPTranslation* texts = Translation();
  // Without a translation the English captions from the constructor stay.
  if (!texts) return;
  const TProgressPageTranslation& t = texts->ProgressPageTranslation;
  LabelProgressDownload.SetText(t.LabelProgressDownload + L":");
  LabelProgressInstall.SetText(t.LabelProgressInstall + L":");
  // The colons and dots are added here, so the translated texts must come without them.
  ButtonDetails.SetText(ui::WithAccessKeys({{t.ButtonDetails, L'D'}})[0] + L"...");
  // As wide as its caption needs, never narrower than designed.
  ButtonDetails.SetBounds(ButtonDetails.Left(), ButtonDetails.Top(), std::max(75, ButtonDetails.IdealWidth()),
                          ButtonDetails.Height());
}

void TFormDefProgress::HideDownload() {
  // With the designed layout d is 112 - 72 = 40: the bar moves to 88, the button to 112 and the
  // log to 144, its bottom staying at 313. A second call finds both labels at the same height, so
  // d is 0 and nothing moves.
  const int d = LabelProgressInstall.Top() - LabelProgressDownload.Top();
  LabelProgressDownload.SetVisible(false);
  PB_Download.SetVisible(false);
  for (ui::Control* c : {static_cast<ui::Control*>(&LabelProgressInstall), static_cast<ui::Control*>(&PB_Install),
                         static_cast<ui::Control*>(&ButtonDetails)}) {
    c->SetBounds(c->Left(), c->Top() - d, c->Width(), c->Height());
  }
  MemoDetails.SetBounds(MemoDetails.Left(), MemoDetails.Top() - d, MemoDetails.Width(), MemoDetails.Height() + d);
}

void TFormDefProgress::ButtonDetailsClick() {
  // The focus moves on before the button is disabled, so the keyboard keeps a place.
  MemoDetails.SetVisible(true);
  MemoDetails.Focus();
  ButtonDetails.SetEnabled(false);
}

void TFormDefProgress::AddDetailsLine(const std::wstring& line) {
  // A failed action's line ends in the failed result (the actions' details lines): the last one
  // stays in view below the lines that follow it.
  const std::wstring failed = L" - " + TranslationOrEnglish().Common.ResultFailed;
  const bool isFailed =
      line.size() >= failed.size() && line.compare(line.size() - failed.size(), failed.size(), failed) == 0;
  MemoDetails.AppendLine(line, isFailed);
}

void TFormDefProgress::SetProgressPosition(int position) {
  EndPass();
  PB_Install.SetPosition(position);
}

void TFormDefProgress::SetProgressMax(int max) {
  // The pass is dropped without restoring its old maximum, since the new one replaces it.
  FInPass = false;
  PB_Install.SetRange(0, max);
}

int TFormDefProgress::ProgressMax() const { return FInPass ? FPassMax : PB_Install.Maximum(); }

void TFormDefProgress::SetPassProgress(uint64_t done, uint64_t total) {
  // An unknown total changes nothing and would otherwise divide by zero.
  if (total == 0) return;
  if (!FInPass) {
    FPassMax = PB_Install.Maximum();
    FInPass = true;
    PB_Install.SetRange(0, FPassMax * kPassParts);
  }
  // Capped at 100, the end of the first step. With 5 steps the range is 0 to 500, and 30 of 120
  // done gives position 25. Multiplying first keeps the fraction that integer division would lose.
  const uint64_t part = (done < total ? done : total) * kPassParts / total;
  PB_Install.SetPosition(static_cast<int>(part));
}

void TFormDefProgress::EndPass() {
  if (!FInPass) return;
  FInPass = false;
  // Reset before the range shrinks, so a position such as 100 never lies beyond a maximum of 5
  // steps.
  PB_Install.SetPosition(0);
  PB_Install.SetRange(0, FPassMax);
}

}  // namespace tandu
