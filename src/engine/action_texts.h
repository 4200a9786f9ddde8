// The translation table as the install actions and workers read it.
#pragma once

#include "i18n/translation.h"

namespace tandu {

// The published table; the built-in English texts while none is published.
const TPTranslation& ActionTexts();

}  // namespace tandu
