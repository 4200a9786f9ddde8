// A formatter for texts with %s/%d placeholders that never fails: a format it cannot apply is
// returned as it is. Format texts are never handed to printf.
#include "sysutil/safe_format.h"

#include <string>

namespace tandu {
namespace {

bool IsDecimalInteger(const std::wstring& text) {
  size_t digits = (!text.empty() && text[0] == L'-') ? 1 : 0;
  return digits < text.size() && text.find_first_not_of(L"0123456789", digits) == std::wstring::npos;
}

}  // namespace

std::wstring SafeFormat(const std::wstring& format, std::initializer_list<std::wstring> args) {
  std::wstring out;
  auto next = args.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != L'%') {
      out += format[i];
      continue;
    }
    if (++i == format.size()) return format;  // a lone "%" at the end
    const wchar_t kind = format[i];
    if (kind == L'%') {
      out += L'%';
      continue;
    }
    if ((kind != L's' && kind != L'd') || next == args.end()) return format;
    if (kind == L'd' && !IsDecimalInteger(*next)) return format;
    out += *next++;
  }
  return out;
}

}  // namespace tandu
