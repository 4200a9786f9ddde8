// The exception the program's own code throws where a step cannot go on. It carries a fixed
// text (a string literal: nothing is allocated or copied, so throwing it cannot fail itself) and
// runs up to the nearest boundary of failure_boundary.h like any other.
#pragma once

#include <exception>

namespace tandu {

class Failure : public std::exception {
 public:
  // what must outlive the exception: a string literal.
  explicit Failure(const char* what) noexcept : what_(what) {}
  const char* what() const noexcept override { return what_; }

 private:
  const char* what_;
};

}  // namespace tandu
