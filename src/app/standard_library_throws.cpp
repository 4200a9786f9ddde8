// What the C++ library's containers and strings call when they fail (a length beyond their
// maximum, a bad index), defined for the setup itself: the library's own
// definitions build its string-based exception classes, which pull a second, reference-counted
// string implementation and the system-error categories into the program (about 60 KB of the
// i686 setup). Each throws what the library would for the allocation and cast failures, and a
// tandu::Failure with the library's fixed text for the others; like any exception, it runs up to
// the nearest boundary (sysutil/failure_boundary.h), which only reads what(). Linked into the
// setup's executables only, with standard_library_system_error.cpp. The declarations come from
// the library's own header, so a change of signature fails the build, and a library member that
// still defines one of these (pulled in by some other symbol) fails the link with a duplicate
// definition.
#include <bits/functexcept.h>

#include <cstdarg>
#include <new>
#include <typeinfo>

#include "sysutil/failure.h"

namespace std {

void __throw_bad_exception() { throw bad_exception(); }
void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_array_new_length(); }
void __throw_bad_cast() { throw bad_cast(); }
void __throw_bad_typeid() { throw bad_typeid(); }
void __throw_logic_error(const char* what) { throw tandu::Failure(what); }
void __throw_domain_error(const char* what) { throw tandu::Failure(what); }
void __throw_invalid_argument(const char* what) { throw tandu::Failure(what); }
void __throw_length_error(const char* what) { throw tandu::Failure(what); }
void __throw_out_of_range(const char* what) { throw tandu::Failure(what); }
// The format text, or the function's name where the text begins with it ("%s: __pos ..."); the
// index and size arguments are left out.
void __throw_out_of_range_fmt(const char* format, ...) {
  const char* what = format;
  if (format[0] == '%' && format[1] == 's') {
    va_list arguments;
    va_start(arguments, format);
    what = va_arg(arguments, const char*);
    va_end(arguments);
  }
  throw tandu::Failure(what);
}
void __throw_runtime_error(const char* what) { throw tandu::Failure(what); }
void __throw_range_error(const char* what) { throw tandu::Failure(what); }
void __throw_overflow_error(const char* what) { throw tandu::Failure(what); }
void __throw_underflow_error(const char* what) { throw tandu::Failure(what); }

}  // namespace std
