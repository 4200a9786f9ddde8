/*
 * Starts the tool through cmd with both streams sent to scratch files, then reads those back.
 */
#include "tool_runner.h"

namespace tandu::test {

int ToolRunner::Run(const std::wstring& args) {
  const std::wstring tool = ExeDir() + TANDU_TOOL_DIR L"tandu-archive.exe";
  // cmd strips the outermost quotes, which leaves the tool's path and the file names quoted.
  const std::wstring command = L"cmd /c \"\"" + tool + L"\" " + args + L" >\"" + (dir / L"stdout.txt") + L"\" 2>\"" +
                               (dir / L"stderr.txt") + L"\"\"";
  const int code = RunProcess(command);
  out = ReadFileBytes(dir / L"stdout.txt");
  err = ReadFileBytes(dir / L"stderr.txt");
  return code;
}

}  // namespace tandu::test
