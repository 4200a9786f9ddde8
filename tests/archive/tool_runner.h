// Runs tandu-archive (built beside the tests, TANDU_TOOL_DIR) as a script would, through cmd.
#pragma once

#include "test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace tandu::test {

class ToolRunner : public ::testing::Test {
 protected:
  // Runs the tool with `args`, capturing both outputs into `out` and `err`; the exit code.
  int Run(const std::wstring& args);
  static std::wstring Quoted(const std::wstring& s) { return test::Quoted(s); }

  ScratchDir dir{L"tandu-tool"};
  std::string out, err;
};

}  // namespace tandu::test
