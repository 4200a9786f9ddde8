// What the machine offers that decides whether a file is installed: the width of Windows and
// the .NET Framework versions present. No state; callable from any thread.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace tandu {

enum TWinBit : uint8_t { wbAll, wb32, wb64 };

enum TDotNetVersion : uint8_t { dNAll, dNv1, dNv2, dNv3, dNv4 };

// A set of TDotNetVersion (ordinals 0..7).
class TDotNetVersions {
 public:
  constexpr TDotNetVersions() = default;
  constexpr TDotNetVersions(std::initializer_list<TDotNetVersion> members) {
    for (TDotNetVersion m : members) bits_ = static_cast<uint8_t>(bits_ | (1u << (m & 7)));
  }
  constexpr bool Contains(unsigned ordinal) const { return ordinal < 8 && (bits_ >> ordinal) & 1u; }
  constexpr bool Empty() const { return bits_ == 0; }

 private:
  uint8_t bits_ = 0;
};

// True when this 32-bit process runs under WOW64. A 64-bit process answers false.
bool IsWow64();

// wb64 on 64-bit Windows (a 64-bit process, or a 32-bit one under WOW64), else wb32.
TWinBit GetWinBit();

// True when the .NET Framework version is present (dNAll: always), judged from its policy,
// Active Setup and setup keys under HKEY_LOCAL_MACHINE. Unknown values give false.
bool IsDotNetInstalled(TDotNetVersion AVersion);

// AAll: every member of AVersions is present (true for an empty set); otherwise at least one
// is (false for an empty set). Members are tested in ascending order and the test stops as soon
// as the answer is known.
bool DotNetVersionsInstalled(const TDotNetVersions& AVersions, bool AAll);

}  // namespace tandu
