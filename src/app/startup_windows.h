// The windows the program entry opens: the information dialog (ShowInformation, from the
// message dialog) and the wizard run.
#pragma once

#include "wizard/message_dialog.h"

namespace tandu {

// Runs the language step and then the wizard; returns when the user has cancelled or the
// wizard has closed.
void RunWizard();

}  // namespace tandu
