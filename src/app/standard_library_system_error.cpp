// What the C++ library's threads and mutexes call when the system refuses them, defined for the
// setup itself beside standard_library_throws.cpp (see there why): the library's own definition
// lives with its system-error categories, whose messages pull the string-based exception classes
// in again. Programs that use those categories themselves (the tests) keep the library's.
#include <bits/functexcept.h>

#include "sysutil/failure.h"

namespace std {

void __throw_system_error(int) { throw tandu::Failure("a system call of the C++ library failed"); }

}  // namespace std
