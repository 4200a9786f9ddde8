#include "i18n/xml_document.h"

#include <oleauto.h>
#include <shlwapi.h>

namespace tandu {

namespace {

// Only failure codes throw. S_FALSE passes, and MSXML uses it to report that there is no such
// child, sibling or root, so callers must test the returned pointer as well.
void Check(HRESULT hr, const char* what) {
  if (FAILED(hr)) throw XmlError(what);
}

// An owned BSTR.
using Bstr = win::UniqueHandle<win::NullIsEmpty<BSTR, &::SysFreeString>>;

// The length is passed along, so a null character inside the text does not cut it short. An empty
// string still gives a valid BSTR of length 0; a null result therefore means that memory ran out.
Bstr NewBstr(const std::wstring& s) {
  Bstr b(SysAllocStringLen(s.data(), static_cast<UINT>(s.size())));
  if (!b) throw XmlError("out of memory");
  return b;
}

// A null BSTR is a legal way to say "empty", so it becomes an empty string. The length comes from
// the BSTR itself, not from a search for a terminator.
std::wstring TextOf(const Bstr& b) { return b ? std::wstring(b.Get(), SysStringLen(b.Get())) : std::wstring(); }

// A VARIANT holding a borrowed IUnknown or an owned BSTR.
class Variant {
 public:
  Variant() { VariantInit(&v_); }
  ~Variant() { VariantClear(&v_); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  // Expects a freshly made Variant, because the old content is overwritten without being released.
  // The AddRef pays for the Release that VariantClear does in the destructor; without it the
  // caller's reference would be used up.
  static void SetUnknown(Variant& v, IUnknown* unk) {
    v.v_.vt = VT_UNKNOWN;
    v.v_.punkVal = unk;
    unk->AddRef();
  }
  static void SetString(Variant& v, const std::wstring& s) {
    // The type is set before the allocation. If that fails, the destructor clears a null BSTR,
    // which does nothing.
    v.v_.vt = VT_BSTR;
    v.v_.bstrVal = SysAllocStringLen(s.data(), static_cast<UINT>(s.size()));
    if (!v.v_.bstrVal) throw XmlError("out of memory");
  }
  const VARIANT& Get() const { return v_; }

 private:
  VARIANT v_;
};

win::ComPtr<IXMLDOMDocument> NewDomDocument() {
  win::ComPtr<IXMLDOMDocument> doc;
  for (const wchar_t* progId : {L"Msxml2.DOMDocument.6.0", L"Msxml2.DOMDocument.3.0"}) {
    CLSID clsid;
    if (FAILED(CLSIDFromProgID(progId, &clsid))) continue;
    if (SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument, doc.PutVoid()))) break;
  }
  if (!doc) throw XmlError("MSXML is not available");
  Check(doc->put_async(VARIANT_FALSE), "put_async");
  // Language files never refer to outside documents.
  Check(doc->put_resolveExternals(VARIANT_FALSE), "put_resolveExternals");
  return doc;
}

}  // namespace

std::optional<XmlElement> XmlElement::FirstChild(const std::wstring& childName) const {
  win::ComPtr<IXMLDOMNode> child;
  Check(node_->get_firstChild(child.Put()), "get_firstChild");
  while (child) {
    DOMNodeType type = NODE_INVALID;
    Check(child->get_nodeType(&type), "get_nodeType");
    if (type == NODE_ELEMENT) {
      Bstr name;
      Check(child->get_nodeName(name.Put()), "get_nodeName");
      if (TextOf(name) == childName) return XmlElement(child);
    }
    win::ComPtr<IXMLDOMNode> next;
    Check(child->get_nextSibling(next.Put()), "get_nextSibling");
    child = std::move(next);
  }
  return std::nullopt;
}

// Tells an empty element from one with content: for an element like <Cancel/> this is false, and
// the translation source then reports no text, so the built-in one stays.
bool XmlElement::HasChildNodes() const {
  VARIANT_BOOL has = VARIANT_FALSE;
  Check(node_->hasChildNodes(&has), "hasChildNodes");
  return has == VARIANT_TRUE;
}

std::wstring XmlElement::Text() const {
  Bstr text;
  Check(node_->get_text(text.Put()), "get_text");
  return TextOf(text);
}

XmlElement XmlElement::Append(const std::wstring& name, const std::wstring& text) {
  win::ComPtr<IXMLDOMDocument> doc;
  Check(node_->get_ownerDocument(doc.Put()), "get_ownerDocument");
  if (!doc) throw XmlError("node without document");
  win::ComPtr<IXMLDOMElement> element;
  Check(doc->createElement(NewBstr(name).Get(), element.Put()), "createElement");
  if (!text.empty()) Check(element->put_text(NewBstr(text).Get()), "put_text");
  win::ComPtr<IXMLDOMNode> added;
  Check(node_->appendChild(element.Get(), added.Put()), "appendChild");
  return XmlElement(added);
}

XmlDocument::XmlDocument() : doc_(NewDomDocument()) {}

XmlDocument XmlDocument::Parse(IStream* stream) {
  if (!stream) throw XmlError("no stream");
  LARGE_INTEGER start{};
  Check(stream->Seek(start, STREAM_SEEK_SET, nullptr), "Seek");
  XmlDocument result;
  Variant source;
  Variant::SetUnknown(source, stream);
  VARIANT_BOOL ok = VARIANT_FALSE;
  HRESULT hr = result.doc_->load(source.Get(), &ok);
  if (FAILED(hr) || ok != VARIANT_TRUE) throw XmlError("not well-formed XML");
  return result;
}

XmlDocument XmlDocument::ParseFile(const std::wstring& path, unsigned long long maxBytes) {
  win::ComPtr<IStream> file;
  // Nobody writes the file while it is open, so the size checked is the size read.
  Check(SHCreateStreamOnFileEx(path.c_str(), STGM_READ | STGM_SHARE_DENY_WRITE, FILE_ATTRIBUTE_NORMAL, FALSE, nullptr,
                               file.Put()),
        "cannot open the file");
  STATSTG stat{};
  Check(file->Stat(&stat, STATFLAG_NONAME), "cannot read the file's size");
  if (stat.cbSize.QuadPart > maxBytes) throw XmlError("the file is too large");
  return Parse(file.Get());
}

XmlDocument XmlDocument::Create(const std::wstring& rootName) {
  XmlDocument result;
  win::ComPtr<IXMLDOMElement> root;
  Check(result.doc_->createElement(NewBstr(rootName).Get(), root.Put()), "createElement");
  Check(result.doc_->putref_documentElement(root.Get()), "putref_documentElement");
  return result;
}

// Throws for a document without a root, so callers always get a usable element. The root comes as
// IXMLDOMElement and is asked for its IXMLDOMNode interface, the one XmlElement stores.
XmlElement XmlDocument::Root() const {
  win::ComPtr<IXMLDOMElement> root;
  Check(doc_->get_documentElement(root.Put()), "get_documentElement");
  if (!root) throw XmlError("no document element");
  win::ComPtr<IXMLDOMNode> node;
  Check(root->QueryInterface(IID_IXMLDOMNode, node.PutVoid()), "QueryInterface");
  return XmlElement(node);
}

void XmlDocument::Save(const std::wstring& path) const {
  Variant target;
  Variant::SetString(target, path);
  Check(doc_->save(target.Get()), "cannot write the file");
}

}  // namespace tandu
