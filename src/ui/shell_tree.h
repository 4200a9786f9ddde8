// A tree of the shell's folders under one root (the computer, by default), children read when a
// node first opens: the native tree view over IShellFolder, with the shell's small icons. New
// folders are made under the selected one and named in place (label edit). Main thread, COM
// initialised by the caller.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <shtypes.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/controls.h"

namespace tandu::ui {

// The shell's display name and file-system path of a special folder (CSIDL); "" when it has none.
std::wstring SpecialFolderName(int csidl);
std::wstring SpecialFolderPath(int csidl);

class ShellTree : public Control {
 public:
  // rootCsidl: the shell folder at the root (CSIDL_DRIVES: the computer).
  ShellTree(Container& parent, int rootCsidl, int id = 0);
  ~ShellTree() override;

  // The file-system path of the selected node, "" when it has none (a virtual folder).
  std::wstring SelectedPath() const;
  // Opens the nodes down to the folder of path (an existing folder) and selects it. False when
  // no node leads there (the nearest one reached stays selected).
  bool SelectPath(const std::wstring& path);
  // Selects and opens the first node.
  void SelectFirst();
  void ExpandSelected();
  // Makes a new folder (name, "name (2)", ...) in the selected node's folder, selects it and
  // starts editing its name; the name typed renames the folder. False when the selection has no
  // folder or the folder cannot be made.
  bool CreateFolderInSelection(const std::wstring& name);
  // Called when the selection changes.
  std::function<void()> onSelect;

 protected:
  bool OnNotify(NMHDR* hdr, LRESULT& result) override;

 private:
  struct Node;
  // path: the node's file-system path when known, else asked of the shell.
  HTREEITEM AddNode(HTREEITEM parent, LPITEMIDLIST absolute, std::wstring path = L"");
  // A node known by its path only (no shell item), with the generic folder's icons.
  HTREEITEM AddFolderNode(HTREEITEM parent, Node* node);
  // Inserts the node under parent as the last child, shown with name and the two icons.
  HTREEITEM InsertItem(HTREEITEM parent, Node* node, std::wstring name, int icon, int openIcon);
  void LoadChildren(HTREEITEM item);
  // The sub-folders of path read from the disk, sorted by name; false when there are none.
  bool LoadChildrenFromDisk(HTREEITEM item, const std::wstring& path);
  void Reload(HTREEITEM item);
  Node* NodeOf(HTREEITEM item) const;
  std::wstring PathOf(HTREEITEM item) const;
  HTREEITEM FindChildByPath(HTREEITEM parent, const std::wstring& path);

  // Every node made, freed with the tree (items removed on a reload leave theirs here).
  std::vector<std::unique_ptr<Node>> nodes_;
};

}  // namespace tandu::ui
