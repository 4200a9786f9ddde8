#include "ui/gdi_handles.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace tandu::ui {
namespace {

class DcOwners : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 100, 30, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    font_.Reset(CreateFontW(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma"));
    ASSERT_TRUE(font_);
  }
  void TearDown() override { DestroyWindow(window_); }

  HWND window_ = nullptr;
  Font font_;
};

// A DC that was released takes no object any more (measured under Wine: SelectObject answers
// null), so the old object must go back while the DC is still the window's: a SelectedObject
// declared after its WindowDC does that.
TEST_F(DcOwners, TheOldObjectGoesBackBeforeTheDcIsReleased) {
  HDC released = GetDC(window_);
  const HGDIOBJ original = GetCurrentObject(released, OBJ_FONT);
  ReleaseDC(window_, released);
  EXPECT_EQ(SelectObject(released, font_.Get()), nullptr) << "a released DC took an object";

  HGDIOBJ seenInside = nullptr;
  HGDIOBJ seenAfter = nullptr;
  {
    const WindowDC dc(window_);
    ASSERT_TRUE(dc);
    {
      SelectedObject selected(dc.Get(), font_.Get());
      seenInside = GetCurrentObject(dc.Get(), OBJ_FONT);
    }
    seenAfter = GetCurrentObject(dc.Get(), OBJ_FONT);
  }
  EXPECT_EQ(seenInside, font_.Get());
  EXPECT_EQ(seenAfter, original);
}

TEST_F(DcOwners, AMemoryDcAndAPaintAreEndedByTheirOwners) {
  HDC memory = nullptr;
  {
    const MemoryDC dc = NewMemoryDC();
    ASSERT_TRUE(dc);
    memory = dc.Get();
    EXPECT_EQ(GetObjectType(memory), static_cast<DWORD>(OBJ_MEMDC));
  }
  EXPECT_EQ(GetObjectType(memory), 0u);  // deleted

  ShowWindow(window_, SW_SHOWNA);
  InvalidateRect(window_, nullptr, TRUE);
  {
    const PaintDC paint(window_);
    EXPECT_NE(paint.Get(), nullptr);
  }
  EXPECT_FALSE(GetUpdateRect(window_, nullptr, FALSE)) << "the painting validated the window";
}

}  // namespace
}  // namespace tandu::ui
