// The wizard as the program makes it, in this process, for the window tests.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "wizard/main_form.h"

namespace tandu::test {

// The wizard with its language dialog answered with the proposed language (after look(dialog),
// through the modal driver) and its pages created; null when a step failed.
std::unique_ptr<TFormMain> MakeWizard(const std::function<void(HWND)>& look = {});

}  // namespace tandu::test
