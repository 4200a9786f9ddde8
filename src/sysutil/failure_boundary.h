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
// Nothing else catches everything; a catch of one known error type (a language file that does
// not parse) stays where that error is expected.
#pragma once

#include <windows.h>

#include <exception>
#include <type_traits>
#include <utility>

namespace tandu {

template <typename Body>
void AtThreadEntry(Body&& body) noexcept {
  try {
    std::forward<Body>(body)();
  } catch (...) {
  }
}

template <typename Body, typename Fallback>
LRESULT AtWindowProc(Body&& body, Fallback&& fallback) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
  }
  try {
    return std::forward<Fallback>(fallback)();
  } catch (...) {
    return 0;
  }
}

template <typename Body>
HRESULT AtLibraryCallback(Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    return E_ABORT;
  }
}

template <typename Body>
bool AtActionExecute(Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    return false;
  }
}

// The step's answer, or onFailure when an exception left it.
template <typename Failure, typename Body>
std::invoke_result_t<Body&> AtGuardedStep(Failure onFailure, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return onFailure;
  }
}

// A step whose failure is ignored: what it did before the exception stays done.
template <typename Body>
void AtGuardedStep(Body&& body) noexcept {
  try {
    std::forward<Body>(body)();
  } catch (...) {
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
