#include "engine/versions.h"

#include <climits>
#include <cwctype>

namespace tandu {

namespace {

// A decimal 32-bit signed number filling the whole text (an optional sign, then digits).
bool ToInt32(const std::wstring& text, int32_t& value) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  if (i == text.size()) return false;
  int64_t n = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < L'0' || text[i] > L'9') return false;
    n = n * 10 + (text[i] - L'0');
    if (n > static_cast<int64_t>(INT32_MAX) + 1) return false;
  }
  if (negative) n = -n;
  if (n > INT32_MAX || n < INT32_MIN) return false;
  value = static_cast<int32_t>(n);
  return true;
}

bool StartsWithNoCase(const std::wstring& text, const wchar_t* prefix) {
  for (size_t i = 0; prefix[i]; ++i) {
    if (i >= text.size() || std::towlower(text[i]) != prefix[i]) return false;
  }
  return true;
}

// Takes the text up to the next "." (or all of it) off the front of s.
std::wstring TakePart(std::wstring& s) {
  const size_t dot = s.find(L'.');
  std::wstring part = s.substr(0, dot);
  s.erase(0, dot == std::wstring::npos ? s.size() : dot + 1);
  return part;
}

// "1234": one digit for each of Major, Minor, Release; the rest is Build.
bool ParseDigits(std::wstring s, TVersionNumbers& v) {
  int32_t* const singles[] = {&v.Major, &v.Minor, &v.Release};
  for (int32_t* part : singles) {
    if (!ToInt32(s.substr(0, 1), *part)) return false;
    s.erase(0, 1);
    if (s.empty()) return true;
  }
  return ToInt32(s, v.Build);
}

// "1.2.3.4", with trailing parts allowed to be missing; the build takes all that remains.
bool ParseDotted(std::wstring s, TVersionNumbers& v) {
  if (!ToInt32(TakePart(s), v.Major)) return false;
  for (int32_t* part : {&v.Minor, &v.Release}) {
    if (s.empty()) return true;
    if (!ToInt32(TakePart(s), *part)) return false;
  }
  return s.empty() || ToInt32(s, v.Build);
}

int Difference(int32_t a, int32_t b) {
  const int64_t d = static_cast<int64_t>(a) - b;
  return d > INT_MAX ? INT_MAX : d < INT_MIN ? INT_MIN : static_cast<int>(d);
}

}  // namespace

bool ParseVersion(const std::wstring& AText, TVersionNumbers& AVersion) {
  std::wstring s = AText;
  if (StartsWithNoCase(s, L"v.")) s.erase(0, 2);
  if (StartsWithNoCase(s, L"v")) s.erase(0, 1);
  if (s.empty()) return false;
  TVersionNumbers v;
  const bool ok = s.find(L'.') == std::wstring::npos ? ParseDigits(s, v) : ParseDotted(s, v);
  if (ok) AVersion = v;
  return ok;
}

int CompareVersions(const TVersionNumbers& A, const TVersionNumbers& B, bool AIgnoreBuild) {
  if (A.Major != B.Major) return Difference(A.Major, B.Major);
  if (A.Minor != B.Minor) return Difference(A.Minor, B.Minor);
  if (A.Release != B.Release) return Difference(A.Release, B.Release);
  return AIgnoreBuild ? 0 : Difference(A.Build, B.Build);
}

bool SameVersion(const TVersionNumbers& A, const TVersionNumbers& B, bool AIgnoreBuild) {
  return CompareVersions(A, B, AIgnoreBuild) == 0;
}

}  // namespace tandu
