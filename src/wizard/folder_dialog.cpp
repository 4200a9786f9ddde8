#include "wizard/folder_dialog.h"

#include <shlobj.h>  // CSIDL values

#include <algorithm>
#include <vector>

#include "sysutil/file_paths.h"
#include "sysutil/win_handles.h"
#include "ui/access_keys.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/shell_tree.h"
#include "wizard/wizard_ids.h"

namespace tandu {

namespace {

// Layout in units. The dialog is 330 x 362 at least without the places bar, and wider by the bar.
constexpr int kMargin = 8;
constexpr int kPlacesWidth = 88;  // at least
constexpr int kPlaceHeight = 25;
// OK and Cancel carry a glyph beside the caption: wide enough for "キャンセル" or "Abbrechen" with it.
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 25;
constexpr int kMinWidth = 330;
constexpr int kMinHeight = 362;

// The places, in the bar's order; the program-files place is captioned with its folder's
// display name.
struct Place {
  int csidl;
  std::wstring FolderDialogNames::*caption;
};
const Place kPlaces[] = {{CSIDL_DESKTOPDIRECTORY, &FolderDialogNames::desktop},
                         {CSIDL_PERSONAL, &FolderDialogNames::documents},
                         {CSIDL_DRIVES, &FolderDialogNames::computer},
                         {CSIDL_PROGRAM_FILES, nullptr}};

class FolderDialog : public ui::Form {
 public:
  FolderDialog(bool showPlaces, const std::wstring& title, const std::wstring& ok, const std::wstring& cancel,
               const std::wstring& create, const FolderDialogNames& names)
      : Form(title, kMinWidth, kMinHeight - 24, ui::FormStyle{true, true, false, false}),
        tree(Add<ui::ShellTree>(CSIDL_DRIVES, kFolderTree)),
        buttonCreate(Add<ui::Button>(ui::WithAccessKeys({{create, L'C'}})[0], ui::mrNone, kFolderCreate)),
        buttonOk(Add<ui::Button>(ok, ui::mrOk, kFolderOK)),
        buttonCancel(Add<ui::Button>(cancel, ui::mrCancel, kFolderCancel)),
        showPlaces_(showPlaces) {
    if (showPlaces_) {
      int id = kFolderPlaces;
      for (const Place& place : kPlaces) {
        const std::wstring caption = place.caption ? names.*place.caption : ui::SpecialFolderName(place.csidl);
        ui::Button& b = Add<ui::Button>(caption, ui::mrNone, id++);
        const int csidl = place.csidl;
        b.onClick = [this, csidl] { GoToPlace(csidl); };
        places_.push_back(&b);
        // The bar is as wide as its longest caption needs.
        placesWidth_ = std::max(placesWidth_, b.IdealWidth());
      }
      // The places come after the tree in the Tab order: tree, places, Create, OK, Cancel.
      HWND after = tree.Handle();
      for (ui::Button* b : places_) {
        SetWindowPos(b->Handle(), after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = b->Handle();
      }
    }
    buttonOk.SetGlyph(ui::Glyph::Accept);
    buttonCancel.SetGlyph(ui::Glyph::Refuse);
    const std::wstring newFolder = names.newFolder;
    buttonCreate.onClick = [this, newFolder] { tree.CreateFolderInSelection(newFolder); };
    tree.onSelect = [this] { buttonCreate.SetEnabled(!tree.SelectedPath().empty()); };
    SetDefaultButton(&buttonOk);
    SetCancelButton(&buttonCancel);
    SetInitialFocus(&tree);
    // Resizable, with a minimum size; no minimise box.
    SetWindowLongW(Handle(), GWL_STYLE, GetWindowLongW(Handle(), GWL_STYLE) | WS_THICKFRAME);
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    SetClientSize(MinClientWidth(), kMinHeight - 24);
    LayOut();
  }

  ui::ShellTree& tree;
  ui::Button& buttonCreate;
  ui::Button& buttonOk;
  ui::Button& buttonCancel;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == WM_SIZE) {
      LRESULT r = Form::HandleMessage(msg, wp, lp);
      LayOut();
      return r;
    }
    // The minimum follows the places bar: with a bar of 88 units the client is at least 330 + 88 +
    // 4 = 422 units wide. The frames are added after scaling because GetSystemMetrics answers in
    // pixels.
    if (msg == WM_GETMINMAXINFO) {
      auto* info = reinterpret_cast<MINMAXINFO*>(lp);
      const int frame = GetSystemMetrics(SM_CXSIZEFRAME);
      info->ptMinTrackSize.x = Scale().Px(MinClientWidth()) + 2 * frame;
      info->ptMinTrackSize.y = Scale().Px(kMinHeight);
      return 0;
    }
    return Form::HandleMessage(msg, wp, lp);
  }

 private:
  int MinClientWidth() const { return kMinWidth + (showPlaces_ ? placesWidth_ + 4 : 0); }

  void LayOut() {
    RECT rc;
    GetClientRect(Handle(), &rc);
    const int w = Scale().Units(rc.right), h = Scale().Units(rc.bottom);
    if (w <= 0 || h <= 0) return;
    const int treeLeft = kMargin + (showPlaces_ ? placesWidth_ + 4 : 0);
    const int buttonsTop = h - kMargin - kButtonHeight;
    int top = kMargin;
    for (ui::Button* b : places_) {
      b->SetBounds(kMargin, top, placesWidth_, kPlaceHeight);
      top += kPlaceHeight + 4;
    }
    tree.SetBounds(treeLeft, kMargin, w - treeLeft - kMargin, buttonsTop - 2 * kMargin + 2);
    buttonCreate.SetBounds(treeLeft, buttonsTop, kButtonWidth + 20, kButtonHeight);
    buttonCancel.SetBounds(w - kMargin - kButtonWidth, buttonsTop, kButtonWidth, kButtonHeight);
    buttonOk.SetBounds(w - kMargin - 2 * kButtonWidth - 6, buttonsTop, kButtonWidth, kButtonHeight);
    InvalidateRect(Handle(), nullptr, TRUE);
  }

  void GoToPlace(int csidl) {
    const std::wstring path = csidl == CSIDL_DRIVES ? L"" : ui::SpecialFolderPath(csidl);
    if (path.empty()) {
      tree.SelectFirst();
    } else {
      tree.SelectPath(path);
      tree.ExpandSelected();
    }
    tree.Focus();
  }

  bool showPlaces_;
  int placesWidth_ = kPlacesWidth;
  std::vector<ui::Button*> places_;
};

}  // namespace

std::wstring InitialFolder(const std::wstring& folder) {
  std::wstring path = folder;
  while (!path.empty() && !DirectoryExists(path)) {
    const size_t cut = path.find_last_of(L'\\');
    if (cut == std::wstring::npos) return L"";
    path = path.substr(0, cut);
  }
  return path.empty() ? L"" : IncludeTrailingDelimiter(path);
}

bool SelectFolder(std::wstring& APath, bool AShowPlaces, const std::wstring& ACaption, const std::wstring& AOK,
                  const std::wstring& ACancel, const std::wstring& ACreate, const FolderDialogNames& ANames,
                  HWND AOwner) {
  win::ComInit com;
  FolderDialog dialog(AShowPlaces, ACaption, AOK, ACancel, ACreate, ANames);
  const std::wstring initial = InitialFolder(APath);
  if (initial.empty()) {
    dialog.tree.SelectFirst();
  } else {
    dialog.tree.SelectPath(initial);
    dialog.tree.ExpandSelected();
  }
  dialog.CenterOn(AOwner);
  if (dialog.ShowModal(AOwner) != ui::mrOk) return false;
  const std::wstring chosen = dialog.tree.SelectedPath();
  if (!chosen.empty() && DirectoryExists(chosen)) APath = chosen;
  return true;
}

}  // namespace tandu
