#include "wizard/welcome_page.h"

#include "i18n/translation.h"
#include "sysutil/shell_launch.h"
#include "wizard/welcome_links.h"
#include "wizard/wizard_art.h"
#include "wizard/wizard_ids.h"

namespace tandu {

TFormDefWelcome* FormDefWelcome = nullptr;

namespace {

constexpr int kSideWidth = 164;
constexpr int kPolicyRight = 489;  // the policy link ends 15 units before the page's edge
constexpr int kLinkGap = 16;

std::wstring LinkMarkup(const std::wstring& caption) { return L"<a>" + caption + L"</a>"; }

TLang CurrentLang() { return TranslationOrEnglish().Lang(); }

}  // namespace

TFormDefWelcome::TFormDefWelcome(ui::Container& ASheet)
    : TPageForm(ASheet),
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
  LabelTitle.SetBounds(176, 12, 313, 57);
  LabelDescription.SetWordWrap(true);
  LabelDescription.SetAutoSize(false);
  LabelDescription.SetBounds(176, 80, 313, 209);
  LabelTerms.OnClick = [this](const std::wstring&) { LabelTermsClick(); };
  LabelPolicy.OnClick = [this](const std::wstring&) { LabelPolicyClick(); };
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
  // 16 units left of it.
  const SIZE policy = LabelPolicy.IdealSize();
  const SIZE terms = LabelTerms.IdealSize();
  LabelPolicy.SetBounds(kPolicyRight - policy.cx, 296, policy.cx, policy.cy);
  const int termsLeft = LabelPolicy.Visible() ? LabelPolicy.Left() - terms.cx - kLinkGap : LabelPolicy.Left();
  LabelTerms.SetBounds(termsLeft, 296, terms.cx, terms.cy);
}

void TFormDefWelcome::LabelTermsClick() { OpenInBrowser(TermsAddress(CurrentLang()), OwnerForm().Handle()); }

void TFormDefWelcome::LabelPolicyClick() { OpenInBrowser(PolicyAddress(CurrentLang()), OwnerForm().Handle()); }

}  // namespace tandu
