#include "wizard/welcome_page.h"

#include <algorithm>

#include "i18n/translation.h"
#include "sysutil/shell_launch.h"
#include "ui/form.h"
#include "wizard/welcome_links.h"
#include "wizard/wizard_art.h"
#include "wizard/wizard_ids.h"

namespace tandu {

TFormDefWelcome* FormDefWelcome = nullptr;

namespace {

constexpr int kSideWidth = 164;
constexpr int kPolicyRight = 489;  // the policy link ends 15 units before the page's edge
constexpr int kLinkGap = 16;
constexpr int kTextLeft = 176;  // the texts' left edge, beside the picture
constexpr int kLinksTop = 296;
constexpr int kDescriptionTop = 80;
constexpr int kDescriptionHeight = 209;

std::wstring LinkMarkup(const std::wstring& caption) { return L"<a>" + caption + L"</a>"; }

TLang CurrentLang() { return TranslationOrEnglish().Lang(); }

}  // namespace

TFormDefWelcome::TFormDefWelcome(ui::Container& ASheet)
    : PageForm(ASheet),
      ImageWelcomeLeft(Add<ui::Image>()),
      LabelTitle(Add<ui::Label>(L"", kWelcomeTitle)),
      LabelDescription(Add<ui::Label>(L"", kWelcomeDescription)),
      LabelTerms(Add<ui::LinkLabel>(L"", kWelcomeTerms)),
      LabelPolicy(Add<ui::LinkLabel>(L"", kWelcomePolicy)) {
  SetPainter([this](HDC dc, const RECT& rc) {
    RECT right = rc;
    right.left = OwnerForm().Scale().Px(kSideWidth);
    PaintWelcomeBackdrop(dc, right, OwnerForm().Scale());
  });
  ImageWelcomeLeft.SetBounds(0, 0, kSideWidth, kHeight);
  ImageWelcomeLeft.SetPainter(PaintWelcomeSide);
  LabelTitle.SetWordWrap(true);
  LabelTitle.SetAutoSize(false);
  LabelTitle.SetTitle(true);
  LabelTitle.SetBounds(kTextLeft, 12, 313, 57);
  LabelDescription.SetWordWrap(true);
  LabelDescription.SetAutoSize(false);
  LabelDescription.SetBounds(kTextLeft, kDescriptionTop, 313, kDescriptionHeight);
  LabelTerms.onClick = [this](const std::wstring&) { LabelTermsClick(); };
  LabelPolicy.onClick = [this](const std::wstring&) { LabelPolicyClick(); };
  FormCreate();
}

void TFormDefWelcome::FormCreate() {
  const TPTranslation* texts = Translation();
  if (!texts) return;
  const TWelcomePageTranslation& t = texts->WelcomePageTranslation;
  LabelTitle.SetText(t.LabelTitle);
  LabelDescription.SetText(t.LabelDescription);
  LabelPolicy.SetText(LinkMarkup(t.LabelPolicy));
  LabelTerms.SetText(LinkMarkup(t.LabelTerms));
  LabelPolicy.SetVisible(true);
  LabelTerms.SetVisible(true);
  // Sized to their texts, the policy link ending at its design-time right edge and the terms link
  // 16 units left of it; when the two do not fit beside the picture, the terms link takes the line
  // above, ending at the same edge, and the description ends above it.
  const SIZE policy = LabelPolicy.IdealSize();
  const SIZE terms = LabelTerms.IdealSize();
  LabelPolicy.SetBounds(kPolicyRight - policy.cx, kLinksTop, policy.cx, policy.cy);
  int termsLeft = LabelPolicy.Visible() ? LabelPolicy.Left() - terms.cx - kLinkGap : LabelPolicy.Left();
  int termsTop = kLinksTop;
  if (termsLeft < kTextLeft) {
    termsLeft = kPolicyRight - terms.cx;
    termsTop = kLinksTop - terms.cy;
  }
  LabelTerms.SetBounds(termsLeft, termsTop, terms.cx, terms.cy);
  LabelDescription.SetBounds(kTextLeft, kDescriptionTop, 313, std::min(kDescriptionHeight, termsTop - kDescriptionTop));
}

void TFormDefWelcome::LabelTermsClick() { OpenInBrowser(TermsAddress(CurrentLang()), OwnerForm().Handle()); }

void TFormDefWelcome::LabelPolicyClick() { OpenInBrowser(PolicyAddress(CurrentLang()), OwnerForm().Handle()); }

}  // namespace tandu
