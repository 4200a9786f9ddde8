// The welcome page: the side picture, the title, the description and the two links to the
// product's terms of use and privacy policy. Main thread.
#pragma once

#include "wizard/page_form.h"

namespace tandu {

class TFormDefWelcome : public PageForm {
 public:
  // The texts come from the published translation table.
  explicit TFormDefWelcome(ui::Container& ASheet);

  void LabelTermsClick();
  void LabelPolicyClick();

  ui::Image& ImageWelcomeLeft;
  ui::Label& LabelTitle;
  ui::Label& LabelDescription;
  ui::LinkLabel& LabelTerms;
  ui::LinkLabel& LabelPolicy;

 private:
  void FormCreate();
};

extern TFormDefWelcome* FormDefWelcome;

}  // namespace tandu
