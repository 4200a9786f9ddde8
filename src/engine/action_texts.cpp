#include "engine/action_texts.h"

namespace tandu {

const TPTranslation& ActionTexts() {
  if (const TPTranslation* published = Translation()) return *published;
  static const TPTranslation english(lEnglish);
  return english;
}

}  // namespace tandu
