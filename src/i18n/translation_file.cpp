// Reading and writing the language-file format: document element XMLTranslation, then
// Language and LanguageKey, then one element per group holding one element per key. Elements
// are found by exact name, the first of a name counts, others are ignored.
#include <cwchar>

#include "core/folders.h"
#include "i18n/language_source.h"
#include "i18n/translation.h"
#include "i18n/translation_texts.h"
#include "i18n/xml_document.h"

namespace tandu {

namespace {

const std::wstring kNewLineMarker = L"$NEW_LINE$";
// What the marker stands for when read: LF CR, in this order. Writing turns only this pair back
// into the marker, so CR LF CR LF is written as CR, marker, LF.
const std::wstring kMarkedLineBreak = L"\n\r";

std::wstring ReplaceAll(std::wstring text, const std::wstring& from, const std::wstring& to) {
  for (size_t pos = text.find(from); pos != std::wstring::npos; pos = text.find(from, pos + to.size()))
    text.replace(pos, from.size(), to);
  return text;
}

class XmlTranslationSource : public TranslationSource {
 public:
  explicit XmlTranslationSource(XmlElement root) : root_(std::move(root)) {}
  std::optional<std::wstring> KeyText(const std::wstring& groupName, const std::wstring& keyName) const override {
    std::optional<XmlElement> group = root_.FirstChild(groupName);
    std::optional<XmlElement> key = group ? group->FirstChild(keyName) : std::nullopt;
    if (!key || !key->HasChildNodes()) return std::nullopt;
    return key->Text();
  }

 private:
  XmlElement root_;
};

}  // namespace

bool TPTranslationCommon::Load(const std::wstring& Path, bool AIsResource) {
  SetDefaults();
  if (Path.empty()) return true;
  if (!LanguageSourceExists(Path, AIsResource)) return false;
  try {
    win::ComInit com;
    XmlDocument doc = ParseLanguageSource(Path, AIsResource);
    return ReadTexts(XmlTranslationSource(doc.Root()));
  } catch (const XmlError&) {
    return false;  // not parsed: nothing was read, the defaults stand
  }
}

bool TPTranslationCommon::ReadTexts(const TranslationSource& ASource) {
  try {
    for (const TextKey& key : TextKeys) {
      std::optional<std::wstring> text = ASource.KeyText(key.group, key.key);
      if (text) key.field(*this) = ExpandMacros(ReplaceAll(*text, kNewLineMarker, kMarkedLineBreak));
    }
    return true;
  } catch (const XmlError&) {
    return false;
  }
}

bool TPTranslationCommon::Save(const std::wstring& Path) const {
  try {
    win::ComInit com;
    XmlDocument doc = XmlDocument::Create(L"XMLTranslation");
    XmlElement root = doc.Root();
    root.Append(L"Language", L"English");
    root.Append(L"LanguageKey", L"en");
    std::optional<XmlElement> group;
    const wchar_t* groupName = nullptr;
    for (const TextKey& key : TextKeys) {
      if (!groupName || std::wcscmp(groupName, key.group) != 0) {
        groupName = key.group;
        group = root.Append(groupName);
      }
      group->Append(key.key, ReplaceAll(key.value(*this), kMarkedLineBreak, kNewLineMarker));
    }
    doc.Save(Path);
    return true;
  } catch (const XmlError&) {
    return false;
  }
}

}  // namespace tandu
