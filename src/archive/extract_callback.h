// The module's one extract callback: the library's IArchiveExtractCallback over an
// ExtractClient (extract_client.h), which decides what is written where. Private to the
// module's sources.
#pragma once

#include "archive/com_object.h"
#include "archive/extract_client.h"
#include "archive/sevenzip_interfaces.h"

#include <string>

namespace tandu {

// One Extract call of `archive` over `count` sorted indexes (null with 0xFFFFFFFF: every
// item), in test mode when `test`, with `client` deciding. An item still open when the library
// returns ends with kItemNotFinished. The library's result.
HRESULT RunExtraction(sevenzip::IInArchive* archive, const UINT32* indexes, UINT32 count, bool test,
                      ExtractClient& client);

// A stored password as the library's answer: S_FALSE and no string when there is none;
// otherwise a new BSTR that the library frees.
HRESULT AnswerPassword(const std::wstring& password, BSTR* out);

}  // namespace tandu
