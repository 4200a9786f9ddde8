// Version numbers of installed libraries: parsing the version text of a version resource and
// comparing two versions. Pure functions; callable from any thread.
#pragma once

#include <cstdint>
#include <string>

namespace tandu {

struct TVersionNumbers {
  int32_t Major = 0;
  int32_t Minor = 0;
  int32_t Release = 0;
  int32_t Build = 0;
};

// Reads "1.2.3.4", "v.2.5", "V3" (missing parts are 0) or a dot-less "1234" (one digit each for
// the first three parts, the rest is the build: "12345" is 1.2.3.45). AVersion is written only
// on success; malformed text gives false.
bool ParseVersion(const std::wstring& AText, TVersionNumbers& AVersion);

// The difference of the first part that differs (Major, Minor, Release, then Build unless
// AIgnoreBuild), or 0. Only the sign is meaningful for parts far apart.
int CompareVersions(const TVersionNumbers& A, const TVersionNumbers& B, bool AIgnoreBuild);

bool SameVersion(const TVersionNumbers& A, const TVersionNumbers& B, bool AIgnoreBuild);

}  // namespace tandu
