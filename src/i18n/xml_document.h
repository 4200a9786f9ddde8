// XML documents through the system's MSXML DOM. COM must be initialised on the calling thread
// for as long as documents and elements are alive; objects belong to that thread.
// Every failure of the parser or the DOM throws XmlError.
#pragma once

#include <msxml2.h>

#include <optional>
#include <string>

#include "sysutil/failure.h"
#include "sysutil/win_handles.h"

namespace tandu {

class XmlError : public Failure {
 public:
  using Failure::Failure;
};

class XmlElement {
 public:
  explicit XmlElement(win::ComPtr<IXMLDOMNode> node) : node_(std::move(node)) {}

  // The first child element named exactly `childName` (letter case included), if any.
  std::optional<XmlElement> FirstChild(const std::wstring& childName) const;
  bool HasChildNodes() const;
  // The text content of the element and its descendants.
  std::wstring Text() const;
  // Appends a child element holding `text`; an empty `text` gives an empty element.
  XmlElement Append(const std::wstring& name, const std::wstring& text = {});

 private:
  win::ComPtr<IXMLDOMNode> node_;
};

class XmlDocument {
 public:
  // Parses a stream from its first byte (the stream is rewound). Without a declaration or
  // byte-order mark the text is read as UTF-8. White-space-only text is dropped and leading
  // and trailing blanks of a text are not part of it.
  static XmlDocument Parse(IStream* stream);
  // Parses the file; a file larger than `maxBytes` is refused (XmlError) before it is read.
  static XmlDocument ParseFile(const std::wstring& path, unsigned long long maxBytes);
  // A new document holding only its document element `rootName`.
  static XmlDocument Create(const std::wstring& rootName);

  XmlElement Root() const;
  // Writes the document as UTF-8 without declaration or indentation.
  void Save(const std::wstring& path) const;

 private:
  XmlDocument();
  win::ComPtr<IXMLDOMDocument> doc_;
};

}  // namespace tandu
