// A worker run against the real payload with every folder of the installation redirected into
// a scratch folder; the registry values it writes are removed again.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/worker_contract.h"
#include "saved_folders.h"
#include "test_support.h"

namespace tandu {

extern const wchar_t* const kRunKey;

// The progress page as a worker sees it.
struct RecordingView : InstallProgressView {
  std::vector<std::string> lines;
  std::vector<int> positions;
  int max = 0;
  struct Pass {
    uint64_t done, total;
    size_t positionsBefore;  // how many positions had been set when it came
  };
  std::vector<Pass> pass;
  void AddDetailsLine(const std::wstring& line) override { lines.push_back(tandu::test::Narrow(line)); }
  void SetProgressPosition(int position) override { positions.push_back(position); }
  void SetProgressMax(int value) override { max = value; }
  int ProgressMax() const override { return max; }
  void SetPassProgress(uint64_t done, uint64_t total) override { pass.push_back({done, total, positions.size()}); }
};

// What the wizard's window received.
struct EndMessages {
  WPARAM ok = 99;
  LPARAM flags = -1;
  LPARAM pageResult = -1;
  bool resultBeforePage = false;
  bool pageChanged = false;
};

class WorkerFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the install (or uninstall) worker as the wizard does and serves the main thread until
  // WM_CHANGEPAGE arrives. False when it does not arrive within two minutes.
  bool StartAndWait(bool uninstall, bool updating = false);

  // The details lines of a first installation on this machine (64-bit, no .NET 4).
  static std::vector<std::string> ExpectedFirstInstallLines();

  tandu::test::ScratchDir scratch_{L"install"};
  RecordingView view_;
  EndMessages result_;
  HWND window_ = nullptr;

 private:
  tandu::test::SavedFolders savedFolders_;
  std::unique_ptr<tandu::test::RegKeyCleanup> productKey_, uninstallKey_, standInKey_;
};

}  // namespace tandu
