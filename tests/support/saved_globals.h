// Globals a test changes, saved when the guard is made and restored when it goes, so a test that
// fails half-way leaves the next one the values it found. Main thread only, like the globals.
#pragma once

#include <tuple>

namespace tandu::test {

//   test::SavedGlobals saved(InstallDir, LanguageArgument);   // restored at the end of scope
template <typename... T>
class SavedGlobals {
 public:
  explicit SavedGlobals(T&... globals) : globals_(globals...), saved_(globals...) {}
  ~SavedGlobals() { globals_ = saved_; }
  SavedGlobals(const SavedGlobals&) = delete;
  SavedGlobals& operator=(const SavedGlobals&) = delete;

 private:
  std::tuple<T&...> globals_;
  std::tuple<T...> saved_;
};

}  // namespace tandu::test
