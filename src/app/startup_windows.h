// The windows the program entry opens: the information dialog (ShowInformation, from the
// message dialog) and the wizard run.
#pragma once

#include "wizard/message_dialog.h"

namespace tandu {

// Runs the wizard (its creation asks for the language); returns when the user has cancelled or the
// wizard has closed.
void RunWizard();

}  // namespace tandu
