/*
 * Turns registry places into the text of uninstall lines and back, and keeps the owned list of
 * install actions. FormatRegLine and ParseRegLine must change together, since one reads exactly
 * what the other writes. UninstallLine puts the two-digit code in front, and a reader has to cut
 * those two characters off before parsing the body.
 */
#include "engine/install_actions.h"

#include <cwchar>

#include "engine/action_texts.h"

namespace tandu {

std::wstring DetailsLine(const std::wstring& label, const std::wstring& subject, bool ok) {
  const TPTranslation& texts = ActionTexts();
  return label + L": " + subject + L" - " + (ok ? texts.Common.ResultOK : texts.Common.ResultFailed);
}

std::wstring FormatRegLine(HKEY ARoot, const std::wstring& AKey, const std::wstring& AName) {
  // Cutting the handle to 32 bits gives the same text on every width: HKEY_LOCAL_MACHINE becomes
  // 2147483650.
  const auto root = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ARoot));
  return std::to_wstring(AName.size()) + L"*" + std::to_wstring(root) + L"*" + AKey + L"*" + AName;
}

namespace {

// A whole text of decimal digits (an optional leading minus), as a 64-bit number.
bool ParseDecimal(const std::wstring& text, int64_t& value) {
  if (text.empty() || text.size() > 20) return false;
  wchar_t* end = nullptr;
  errno = 0;
  long long v = std::wcstoll(text.c_str(), &end, 10);
  // wcstoll alone would also accept leading blanks or a plus sign, so the first character is
  // checked as well.
  if (errno != 0 || end != text.c_str() + text.size() || !(iswdigit(text[0]) || text[0] == L'-')) return false;
  value = v;
  return true;
}

}  // namespace

bool ParseRegLine(const std::wstring& ABody, HKEY& ARoot, std::wstring& AKey, std::wstring& AName) {
  size_t star = ABody.find(L'*');
  int64_t length = 0;
  if (star == std::wstring::npos || !ParseDecimal(ABody.substr(0, star), length) || length < 0) return false;
  std::wstring rest = ABody.substr(star + 1);
  if (static_cast<int64_t>(rest.size()) <= length + 1) return false;
  // The name is cut off the end by its length, so stars in it or in the key do not confuse the
  // split: "3*2147483650*Soft\X*a*b" gives the key "Soft\X" and the name "a*b".
  std::wstring name = rest.substr(rest.size() - static_cast<size_t>(length));
  rest.resize(rest.size() - static_cast<size_t>(length));
  if (rest.empty() || rest.back() != L'*') return false;
  rest.pop_back();
  star = rest.find(L'*');
  int64_t root = 0;
  if (star == std::wstring::npos || !ParseDecimal(rest.substr(0, star), root)) return false;
  // The low 32 bits; predefined keys are sign-extended handle values on every width.
  ARoot = reinterpret_cast<HKEY>(static_cast<intptr_t>(static_cast<int32_t>(static_cast<uint32_t>(root))));
  AKey = rest.substr(star + 1);
  AName = name == L"*" ? std::wstring() : name;
  return true;
}

std::wstring UninstallLine(int code, const std::wstring& body) {
  wchar_t digits[8];
  std::swprintf(digits, 8, L"%02d", code);
  return digits + body;
}

void TCommonAction::AddToDetailsEx(const std::wstring& AStr) const {
  if (AddToDetails) AddToDetails(AStr);
}

void TCommonAction::AddToUninstallLogEx(const std::wstring& AStr) const {
  if (AddToUninstallLog) AddToUninstallLog(AStr);
}

int TInstallActionList::CountType(uint8_t AType) const {
  int n = 0;
  for (const auto& a : FItems) {
    if (a && a->ActionType() == AType) ++n;
  }
  return n;
}

std::unique_ptr<TCommonAction> TInstallActionList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) return nullptr;
  std::unique_ptr<TCommonAction> removed = std::move(FItems[static_cast<size_t>(Index)]);
  // Later entries move down by one, so indexes held elsewhere go stale.
  FItems.erase(FItems.begin() + Index);
  return removed;
}

}  // namespace tandu
