// Where exceptions stop. Operations report failure through a Boolean or a code. An exception (a
// failed allocation, a failure inside a handler, a library or the system's call that raises) is
// not caught where it arises: it runs up to the nearest boundary, and only there is it stopped,
// by the helper named for that kind of boundary:
//   AtThreadEntry      the entry of a thread or of the program: nothing escapes, the thread ends.
//   AtWindowProc       a window procedure: the message gets its fallback answer; an exception
//                      must never unwind through the system's code.
//   AtLibraryCallback  a COM callback the archive library calls: E_ABORT ends its operation.
//   AtActionExecute    an install action's Execute: the action fails (false), the run goes on.
//   AtGuardedStep      a step whose contract names the answer an exception gives (the folders'
//                      and rights' checks at start, the finish step, a page change, the close
//                      question, the worker's phases and payload calls, the uninstall's steps,
//                      the deletion at restart, one listed item): that answer.
//   CarriedToCaller    a call run on one thread for another: the exception is handed back and
//                      raised again on the thread that asked for the call.
// Every helper takes the answer an exception gives first (where its kind has one) and the body
// last; the place it is called from comes in by default arguments. A stopped exception leaves a
// trace: OutputDebugStringW with that place, the boundary's name, the system's last error code as
// the exception was caught and the exception's text
// ("src/ui/panel.cpp(88): AtWindowProc (error 5): CreateWindowEx failed"), which a debugger or
// DebugView shows.
// Nothing else catches everything; a catch of one known error type (a language file that does
// not parse) stays where that error is expected.
#pragma once

#include <windows.h>

#include <exception>
#include <type_traits>
#include <utility>

namespace tandu {

// Where a boundary stopped an exception: the file and line of the helper's call and the system's
// last error code read as the exception was caught.
struct StopPlace {
  const char* file;
  int line;
  DWORD error;
};

// "<file>(<line>): <boundary> (error <code>): <what()>" (the file without the leading "../" steps
// of a path the compiler saw from the build folder) of the exception being handled ("unknown
// exception" for one that is not a std::exception), cut to fit size characters with its
// terminator. Call only in a catch.
inline void StoppedExceptionText(const wchar_t* boundary, const StopPlace& place, wchar_t* text, size_t size) noexcept {
  if (size == 0) return;
  const char* what = "unknown exception";
  try {
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  size_t n = 0;
  const auto append = [&](const auto* p) {
    using Unit = std::make_unsigned_t<std::decay_t<decltype(*p)>>;
    for (; *p && n + 1 < size; ++p) text[n++] = static_cast<wchar_t>(static_cast<Unit>(*p));
  };
  const auto number = [&](unsigned long long value) {
    char digits[24];
    char* p = digits + sizeof(digits);
    *--p = '\0';
    do {
      *--p = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value);
    append(p);
  };
  const char* file = place.file ? place.file : "?";
  while (file[0] == '.' && file[1] == '.' && (file[2] == '/' || file[2] == '\\')) file += 3;  // from the build folder
  append(file);
  append("(");
  number(place.line > 0 ? static_cast<unsigned>(place.line) : 0u);
  append("): ");
  append(boundary);
  append(" (error ");
  number(place.error);
  append("): ");
  const int room = static_cast<int>(size - n - 1);
  const int written = room > 0 ? ::MultiByteToWideChar(CP_UTF8, 0, what, -1, text + n, room) : 0;
  if (written > 0) {
    n += static_cast<size_t>(written) - 1;  // the terminator is written again below
  } else {
    for (const char* p = what; *p && n + 1 < size; ++p) text[n++] = static_cast<unsigned char>(*p);
  }
  text[n] = L'\0';
}

// Leaves the trace of the exception being handled; GetLastError reads the same after. Call only
// first thing in a catch.
inline void TraceStoppedException(const wchar_t* boundary, const char* file, int line) noexcept {
  const DWORD error = ::GetLastError();
  wchar_t text[512];
  StoppedExceptionText(boundary, StopPlace{file, line, error}, text, sizeof(text) / sizeof(text[0]) - 1);
  const size_t end = ::lstrlenW(text);
  text[end] = L'\n';
  text[end + 1] = L'\0';
  ::OutputDebugStringW(text);
  ::SetLastError(error);
}

template <typename Body>
void AtThreadEntry(Body&& body, const char* file = __builtin_FILE(), int line = __builtin_LINE()) noexcept {
  try {
    std::forward<Body>(body)();
  } catch (...) {
    TraceStoppedException(L"AtThreadEntry", file, line);
  }
}

// fallback answers the message when body raised (DefWindowProc); 0 when it raises too.
template <typename Fallback, typename Body>
LRESULT AtWindowProc(Fallback&& fallback, Body&& body, const char* file = __builtin_FILE(),
                     int line = __builtin_LINE()) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    TraceStoppedException(L"AtWindowProc", file, line);
  }
  try {
    return std::forward<Fallback>(fallback)();
  } catch (...) {
    TraceStoppedException(L"AtWindowProc", file, line);
    return 0;
  }
}

template <typename Body>
HRESULT AtLibraryCallback(Body&& body, const char* file = __builtin_FILE(), int line = __builtin_LINE()) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    TraceStoppedException(L"AtLibraryCallback", file, line);
    return E_ABORT;
  }
}

template <typename Body>
bool AtActionExecute(Body&& body, const char* file = __builtin_FILE(), int line = __builtin_LINE()) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    TraceStoppedException(L"AtActionExecute", file, line);
    return false;
  }
}

// The step's answer, or onFailure when an exception left it.
template <typename Failure, typename Body>
std::invoke_result_t<Body&> AtGuardedStep(Failure onFailure, Body&& body, const char* file = __builtin_FILE(),
                                          int line = __builtin_LINE()) noexcept {
  try {
    return body();
  } catch (...) {
    TraceStoppedException(L"AtGuardedStep", file, line);
    return onFailure;
  }
}

// A step whose failure is ignored: what it did before the exception stays done.
template <typename Body>
void AtGuardedStep(Body&& body, const char* file = __builtin_FILE(), int line = __builtin_LINE()) noexcept {
  try {
    std::forward<Body>(body)();
  } catch (...) {
    TraceStoppedException(L"AtGuardedStep", file, line);
  }
}

// Null when the call ended normally.
template <typename Body>
std::exception_ptr CarriedToCaller(Body&& body) noexcept {
  try {
    std::forward<Body>(body)();
    return nullptr;
  } catch (...) {
    return std::current_exception();
  }
}

}  // namespace tandu
