#include "ui/shell_tree.h"

#include <shlobj.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <algorithm>

#include "ui/skin.h"
#include "sysutil/failure.h"
#include "sysutil/win_handles.h"

namespace tandu::ui {

struct ShellTree::Node {
  // Null for a folder found by LoadChildrenFromDisk, which is known by its path alone.
  win::CoTaskMemory<LPITEMIDLIST> pidl;  // absolute
  // The file-system path, "" for a virtual folder. Built from the parent's path and the folder's
  // own name, so it is whole at any length (the shell's path lookups stop at MAX_PATH).
  std::wstring path;
  // Set before the children are read, so a folder that is empty or cannot be read is not tried
  // again until Reload clears it.
  bool loaded = false;
};

namespace {

std::wstring PidlPath(LPCITEMIDLIST pidl) {
  wchar_t buf[MAX_PATH * 2] = L"";
  if (!pidl || !SHGetPathFromIDListW(pidl, buf)) return L"";
  return buf;
}

// The file-system name of one item of `folder` (its parsing name within the folder); "" when
// it has none.
std::wstring NameInFolder(IShellFolder* folder, LPCITEMIDLIST child) {
  STRRET name{};
  if (FAILED(folder->GetDisplayNameOf(child, SHGDN_INFOLDER | SHGDN_FORPARSING, &name))) return L"";
  win::CoTaskMemory<LPWSTR> text;
  if (FAILED(StrRetToStrW(&name, child, text.Put()))) return L"";
  if (!text) return L"";
  return text.Get();
}

std::wstring DisplayName(LPCITEMIDLIST pidl) {
  SHFILEINFOW info{};
  if (SHGetFileInfoW(reinterpret_cast<LPCWSTR>(pidl), 0, &info, sizeof info, SHGFI_PIDL | SHGFI_DISPLAYNAME)) {
    return info.szDisplayName;
  }
  return PidlPath(pidl);
}

int IconIndex(LPCITEMIDLIST pidl, bool open) {
  SHFILEINFOW info{};
  UINT flags = SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON | (open ? SHGFI_OPENICON : 0);
  if (!SHGetFileInfoW(reinterpret_cast<LPCWSTR>(pidl), 0, &info, sizeof info, flags)) return 0;
  return info.iIcon;
}

// "a\b" lies in (or is) "a": compared case-insensitively at element boundaries.
bool PathWithin(const std::wstring& path, const std::wstring& folder) {
  // "C:\ab" is not within "C:\a", because a b follows the prefix; "C:\a" is within "C:\", whose
  // own backslash is the boundary. An empty folder path, as a virtual folder has, contains
  // nothing.
  if (folder.empty() || path.size() < folder.size()) return false;
  if (_wcsnicmp(path.c_str(), folder.c_str(), folder.size()) != 0) return false;
  return path.size() == folder.size() || folder.back() == L'\\' || path[folder.size()] == L'\\';
}

// Paths from this length on are read from the disk, not through the shell: a child's path
// would pass MAX_PATH, where the shell's folder lookups end.
constexpr size_t kShellPathLimit = MAX_PATH - 14;

// Stops at three characters so that "C:\" keeps its backslash, without which it would mean the
// drive's current folder; "C:\a\" becomes "C:\a".
std::wstring WithoutDelimiter(std::wstring p) {
  while (p.size() > 3 && p.back() == L'\\') p.pop_back();
  return p;
}

}  // namespace

std::wstring SpecialFolderName(int csidl) {
  win::CoTaskMemory<LPITEMIDLIST> pidl;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, pidl.Put()))) return L"";
  if (!pidl) return L"";
  return DisplayName(pidl.Get());
}

std::wstring SpecialFolderPath(int csidl) {
  wchar_t buf[MAX_PATH] = L"";
  return SHGetSpecialFolderPathW(nullptr, buf, csidl, FALSE) ? buf : L"";
}

ShellTree::ShellTree(Container& parent, int rootCsidl, int id)
    : Control(parent, id, WC_TREEVIEWW,
              WS_VISIBLE | WS_TABSTOP | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                  TVS_SHOWSELALWAYS | TVS_EDITLABELS) {
  SHFILEINFOW info{};
  auto images = reinterpret_cast<HIMAGELIST>(
      SHGetFileInfoW(L"C:\\", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
  if (images) TreeView_SetImageList(hwnd_, images, TVSIL_NORMAL);
  // The skin's colours (the system's in high contrast); the selection is drawn in them too.
  TreeView_SetBkColor(hwnd_, Skin().window);
  TreeView_SetTextColor(hwnd_, Skin().text);
  TreeView_SetLineColor(hwnd_, Skin().text);
  LPITEMIDLIST root = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, rootCsidl, &root)) || !root) {
    throw Failure("no shell folder for the tree's root");
  }
  HTREEITEM item = AddNode(TVI_ROOT, root);
  TreeView_Expand(hwnd_, item, TVE_EXPAND);
}

// Defined here because destroying the unique_ptrs in nodes_ needs the complete Node type.
ShellTree::~ShellTree() = default;

ShellTree::Node* ShellTree::NodeOf(HTREEITEM item) const {
  if (!item) return nullptr;
  TVITEMW tv{};
  tv.mask = TVIF_PARAM;
  tv.hItem = item;
  if (!TreeView_GetItem(hwnd_, &tv)) return nullptr;
  // InsertItem stored this pointer. It stays valid when nodes_ grows, since the vector moves the
  // unique_ptrs and not the Nodes.
  return reinterpret_cast<Node*>(tv.lParam);
}

std::wstring ShellTree::PathOf(HTREEITEM item) const {
  Node* node = NodeOf(item);
  return node ? node->path : L"";
}

// Takes ownership of absolute. A null one marks a folder read from the disk, whose path must then
// be given; with an id list, an empty path is looked up through the shell. Returns null when the
// tree view refuses the item.
HTREEITEM ShellTree::AddNode(HTREEITEM parent, LPITEMIDLIST absolute, std::wstring path) {
  nodes_.push_back(std::make_unique<Node>());
  Node* node = nodes_.back().get();
  node->pidl.Reset(absolute);
  node->path = path.empty() ? PidlPath(absolute) : std::move(path);
  if (!absolute) return AddFolderNode(parent, node);
  return InsertItem(parent, node, DisplayName(absolute), IconIndex(absolute, false), IconIndex(absolute, true));
}

HTREEITEM ShellTree::InsertItem(HTREEITEM parent, Node* node, std::wstring name, int icon, int openIcon) {
  // name is taken by value because pszText needs a writable buffer. TVI_LAST keeps the order in
  // which the callers add items, and a child count of 1 shows the expand button without reading
  // the folder.
  TVINSERTSTRUCTW ins{};
  ins.hParent = parent;
  ins.hInsertAfter = TVI_LAST;
  ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  ins.item.pszText = name.data();
  ins.item.lParam = reinterpret_cast<LPARAM>(node);
  ins.item.cChildren = 1;  // decided when the node opens
  ins.item.iImage = icon;
  ins.item.iSelectedImage = openIcon;
  return TreeView_InsertItem(hwnd_, &ins);
}

HTREEITEM ShellTree::AddFolderNode(HTREEITEM parent, Node* node) {
  const size_t cut = node->path.find_last_of(L'\\');
  std::wstring name = cut == std::wstring::npos ? node->path : node->path.substr(cut + 1);
  SHFILEINFOW closed{}, open{};
  // The generic folder's icons, asked by attributes alone (nothing is read from the disk).
  SHGetFileInfoW(L"folder", FILE_ATTRIBUTE_DIRECTORY, &closed, sizeof closed,
                 SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
  SHGetFileInfoW(L"folder", FILE_ATTRIBUTE_DIRECTORY, &open, sizeof open,
                 SHGFI_USEFILEATTRIBUTES | SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_OPENICON);
  return InsertItem(parent, node, std::move(name), closed.iIcon, open.iIcon);
}

// "C:\a" is searched as "\\?\C:\a\*" and "C:\" as "\\?\C:\*". Returns false when the search cannot
// start or no item was added; LoadChildren then takes the expand button away.
bool ShellTree::LoadChildrenFromDisk(HTREEITEM item, const std::wstring& path) {
  // The long form of the path: no MAX_PATH limit on the search.
  const std::wstring pattern = L"\\\\?\\" + WithoutDelimiter(path) + (path.size() > 3 ? L"\\*" : L"*");
  WIN32_FIND_DATAW found{};
  HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchLimitToDirectories, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return false;
  std::vector<std::wstring> names;
  do {
    const std::wstring name = found.cFileName;
    // Limiting the search to directories is just a hint that a file system may ignore, so the
    // attribute is tested here as well.
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) &&
        name != L"." && name != L"..") {
      names.push_back(name);
    }
  } while (FindNextFileW(find, &found));
  FindClose(find);
  // A file system need not return names in alphabetical order.
  std::sort(names.begin(), names.end(),
            [](const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) < 0; });
  bool any = false;
  for (const std::wstring& name : names) {
    if (AddNode(item, nullptr, WithoutDelimiter(path) + (path.size() > 3 ? L"\\" : L"") + name)) any = true;
  }
  return any;
}

void ShellTree::LoadChildren(HTREEITEM item) {
  Node* node = NodeOf(item);
  if (!node || node->loaded) return;
  node->loaded = true;
  // The shell's folders stop at MAX_PATH: deeper, and below a folder found that way, the disk
  // itself is read.
  if (!node->pidl || node->path.size() >= kShellPathLimit) {
    if (!LoadChildrenFromDisk(item, node->path)) {
      TVITEMW tv{};
      tv.mask = TVIF_CHILDREN;
      tv.hItem = item;
      tv.cChildren = 0;
      TreeView_SetItem(hwnd_, &tv);
    }
    return;
  }
  win::ComPtr<IShellFolder> desktop;
  win::ComPtr<IShellFolder> folder;
  win::ComPtr<IEnumIDList> list;
  bool any = false;
  if (SUCCEEDED(SHGetDesktopFolder(desktop.Put()))) {
    HRESULT hr = S_OK;
    // An empty id list is the desktop itself, which cannot be bound to as a child of the desktop.
    if (node->pidl.Get()->mkid.cb == 0) {
      folder = desktop;
    } else {
      hr = desktop->BindToObject(node->pidl.Get(), nullptr, IID_IShellFolder, folder.PutVoid());
    }
    // EnumObjects can succeed with S_FALSE and no list when there is nothing to enumerate, hence
    // the exact test for S_OK.
    if (SUCCEEDED(hr) && folder && folder->EnumObjects(hwnd_, SHCONTF_FOLDERS, list.Put()) == S_OK && list) {
      for (;;) {
        win::CoTaskMemory<LPITEMIDLIST> child;
        if (list->Next(1, child.Put(), nullptr) != S_OK) break;
        // In and out: names the attributes to ask about, and afterwards holds those the item has.
        SFGAOF attrs = SFGAO_FOLDER | SFGAO_FILESYSTEM;
        LPCITEMIDLIST one = child.Get();
        folder->GetAttributesOf(1, &one, &attrs);
        // Below a folder with a path, a file-system folder's path is that path and its own name.
        std::wstring path;
        if (!node->path.empty() && (attrs & SFGAO_FILESYSTEM)) {
          const std::wstring name = NameInFolder(folder.Get(), child.Get());
          if (!name.empty()) path = WithoutDelimiter(node->path) + (node->path.size() > 3 ? L"\\" : L"") + name;
        }
        // The enumerated id is relative to this folder, while a Node needs an absolute one.
        // Release below hands it to the Node; a skipped item is freed at the end of the round.
        win::CoTaskMemory<LPITEMIDLIST> absolute(ILCombine(node->pidl.Get(), child.Get()));
        if (!(attrs & SFGAO_FOLDER) || !absolute) continue;
        if (AddNode(item, absolute.Release(), std::move(path))) any = true;
      }
    }
  }
  if (!any) {
    TVITEMW tv{};
    tv.mask = TVIF_CHILDREN;
    tv.hItem = item;
    tv.cChildren = 0;
    TreeView_SetItem(hwnd_, &tv);
  }
}

// Rebuilds the items below item from what is there now. Both marks of an earlier load must be
// undone first: with loaded still set, LoadChildren would return at once, and a child count of 0
// would keep the tree view from expanding. Handles of the former children are invalid afterwards.
void ShellTree::Reload(HTREEITEM item) {
  for (HTREEITEM c = TreeView_GetChild(hwnd_, item); c;) {
    // Fetched before the deletion, after which c can no longer be asked for its sibling.
    HTREEITEM next = TreeView_GetNextSibling(hwnd_, c);
    TreeView_DeleteItem(hwnd_, c);
    c = next;
  }
  if (Node* node = NodeOf(item)) node->loaded = false;
  TVITEMW tv{};
  tv.mask = TVIF_CHILDREN;
  tv.hItem = item;
  tv.cChildren = 1;
  TreeView_SetItem(hwnd_, &tv);
  LoadChildren(item);
  TreeView_Expand(hwnd_, item, TVE_EXPAND);
}

bool ShellTree::OnNotify(NMHDR* hdr, LRESULT& result) {
  switch (hdr->code) {
    case NM_CUSTOMDRAW: {
      auto* cd = reinterpret_cast<NMTVCUSTOMDRAW*>(hdr);
      if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) {
        result = CDRF_NOTIFYITEMDRAW;
      } else {
        if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && (cd->nmcd.uItemState & CDIS_SELECTED)) {
          cd->clrText = Skin().accentText;
          cd->clrTextBk = Skin().accent;
        }
        result = CDRF_DODEFAULT;
      }
      return true;
    }
    case TVN_ITEMEXPANDINGW: {
      auto* nm = reinterpret_cast<NMTREEVIEWW*>(hdr);
      if (nm->action & TVE_EXPAND) LoadChildren(nm->itemNew.hItem);
      result = FALSE;
      return true;
    }
    case TVN_SELCHANGEDW:
      if (onSelect) onSelect();
      return true;
    case TVN_BEGINLABELEDITW: {
      // Only a file-system folder below a drive can be renamed.
      auto* nm = reinterpret_cast<NMTVDISPINFOW*>(hdr);
      const std::wstring path = PathOf(nm->item.hItem);
      result = path.size() > 3 ? FALSE : TRUE;
      return true;
    }
    case TVN_ENDLABELEDITW: {
      auto* nm = reinterpret_cast<NMTVDISPINFOW*>(hdr);
      result = FALSE;
      if (!nm->item.pszText || !nm->item.pszText[0]) return true;
      const std::wstring name = nm->item.pszText;
      if (name.find_first_of(L"\\/:*?\"<>|") != std::wstring::npos) return true;
      const std::wstring oldPath = WithoutDelimiter(PathOf(nm->item.hItem));
      const size_t cut = oldPath.find_last_of(L'\\');
      if (cut == std::wstring::npos) return true;
      const std::wstring newPath = oldPath.substr(0, cut + 1) + name;
      if (_wcsicmp(newPath.c_str(), oldPath.c_str()) != 0 && !MoveFileW(oldPath.c_str(), newPath.c_str())) return true;
      HTREEITEM parent = TreeView_GetParent(hwnd_, nm->item.hItem);
      Reload(parent);
      if (HTREEITEM renamed = FindChildByPath(parent, newPath)) TreeView_SelectItem(hwnd_, renamed);
      result = FALSE;  // the reloaded node already shows the new name
      return true;
    }
    default: return false;
  }
}

std::wstring ShellTree::SelectedPath() const { return PathOf(TreeView_GetSelection(hwnd_)); }

// Finds the child that is path or lies on the way to it: below "C:\", the path "C:\a\b" gives the
// item of "C:\a". Loads the children first, so it works on items not yet opened. Children without
// a path are passed over.
HTREEITEM ShellTree::FindChildByPath(HTREEITEM parent, const std::wstring& path) {
  LoadChildren(parent);
  for (HTREEITEM c = TreeView_GetChild(hwnd_, parent); c; c = TreeView_GetNextSibling(hwnd_, c)) {
    const std::wstring p = PathOf(c);
    if (!p.empty() && PathWithin(path, WithoutDelimiter(p))) return c;
  }
  return nullptr;
}

// Goes down one level a round until an item's path equals the target. If "C:\a" exists but has no
// b, asking for "C:\a\b" selects "C:\a" and returns false; true means an exact match.
bool ShellTree::SelectPath(const std::wstring& path) {
  const std::wstring target = WithoutDelimiter(path);
  HTREEITEM item = TreeView_GetRoot(hwnd_);
  HTREEITEM reached = nullptr;
  while (item) {
    reached = item;
    const std::wstring here = WithoutDelimiter(PathOf(item));
    if (!here.empty() && _wcsicmp(here.c_str(), target.c_str()) == 0) break;
    item = FindChildByPath(item, target);
  }
  if (reached) {
    TreeView_SelectItem(hwnd_, reached);
    TreeView_EnsureVisible(hwnd_, reached);
  }
  return item != nullptr;
}

void ShellTree::SelectFirst() {
  HTREEITEM first = TreeView_GetRoot(hwnd_);
  TreeView_SelectItem(hwnd_, first);
  TreeView_Expand(hwnd_, first, TVE_EXPAND);
}

void ShellTree::ExpandSelected() { TreeView_Expand(hwnd_, TreeView_GetSelection(hwnd_), TVE_EXPAND); }

bool ShellTree::CreateFolderInSelection(const std::wstring& name) {
  HTREEITEM parent = TreeView_GetSelection(hwnd_);
  const std::wstring base = PathOf(parent);
  if (base.empty()) return false;
  const std::wstring folder = WithoutDelimiter(base) + (base.size() > 3 || base.back() != L'\\' ? L"\\" : L"");
  std::wstring made;
  for (int n = 1; n < 1000 && made.empty(); ++n) {
    std::wstring candidate = folder + name + (n > 1 ? L" (" + std::to_wstring(n) + L")" : L"");
    if (CreateDirectoryW(candidate.c_str(), nullptr))
      made = candidate;
    else if (GetLastError() != ERROR_ALREADY_EXISTS)
      return false;
  }
  if (made.empty()) return false;
  Reload(parent);
  HTREEITEM item = FindChildByPath(parent, made);
  if (!item) return false;
  TreeView_SelectItem(hwnd_, item);
  SetFocus(hwnd_);
  TreeView_EditLabel(hwnd_, item);
  return true;
}

}  // namespace tandu::ui
