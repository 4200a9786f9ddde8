// The raw-data (RCDATA) resources of the running executable.
#pragma once

#include <string>
#include <string_view>

namespace tandu {

// The bytes of the resource, valid for the life of the process; a view with no data (null
// data()) when the executable has no such resource.
std::string_view OwnResourceBytes(const std::wstring& name);

}  // namespace tandu
