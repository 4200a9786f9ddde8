/*
 * Forwards to TranslationOrEnglish and passes its table on by reference.
 */
#include "engine/action_texts.h"

namespace tandu {

const TPTranslation& ActionTexts() { return TranslationOrEnglish(); }

}  // namespace tandu
