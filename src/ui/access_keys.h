// Access keys of captions: "&Next" shows N underlined (while the keyboard cues are on) and Alt+N
// presses the control, through the dialog keys of the form's message loop.
#pragma once

#include <string>
#include <vector>

namespace tandu::ui {

struct KeyedCaption {
  std::wstring caption;  // as translated, without "&"
  wchar_t latinKey;      // the key for a script without letter case (Chinese, Japanese, Korean)
};

// The captions of one window with distinct access keys: in a script with letter case, Arabic or
// Thai the first letter not taken yet gets the "&"; otherwise "(&K)" with the Latin key is
// appended, as Windows does for Chinese, Japanese and Korean. A caption that already holds "&" is
// kept as it is. Keys compare without letter case.
std::vector<std::wstring> WithAccessKeys(const std::vector<KeyedCaption>& captions);

}  // namespace tandu::ui
