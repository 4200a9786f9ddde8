// A formatter for texts with %s/%d placeholders that never fails. No state; any thread.
#pragma once

#include <initializer_list>
#include <string>

namespace tandu {

// Replaces %s (and %d, %%) in format by args in order; answers format itself when the format is
// broken or there are too few arguments.
std::wstring SafeFormat(const std::wstring& format, std::initializer_list<std::wstring> args);

}  // namespace tandu
