// The setup's own definitions of the library's failure calls: what a failing container or string
// throws in the setup is still an exception a boundary stops and reads (tandu::Failure with the
// library's text), and the allocation failures keep their standard types.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "sysutil/failure.h"

namespace {

TEST(StandardLibraryThrows, ContainerFailuresThrowFailureWithTheLibrarysText) {
  const struct {
    const char* what;
    void (*fail)();
  } cases[] = {
      {"vector::_M_range_check", [] { (void)std::vector<int>().at(1); }},
      {"basic_string::substr", [] { (void)std::wstring(L"ab").substr(3); }},
      {"vector::reserve", [] { std::vector<int>().reserve(std::vector<int>().max_size() + 1); }},
      {"basic_string::_M_create", [] { std::wstring().reserve(std::wstring().max_size() + 1); }},
  };
  for (const auto& c : cases) {
    try {
      c.fail();
      ADD_FAILURE() << c.what << ": nothing thrown";
    } catch (const tandu::Failure& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.what, 0), 0u) << e.what();
    }
  }
}

TEST(StandardLibraryThrows, AnAllocationBeyondTheLimitIsBadAlloc) {
  std::allocator<int> allocator;
  EXPECT_THROW((void)allocator.allocate(static_cast<size_t>(PTRDIFF_MAX) / sizeof(int) + 1), std::bad_alloc);
}

}  // namespace
