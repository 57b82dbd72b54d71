// The debugger's workspace: the source, function and struct trees built from the debug
// information, a record for every item, and the navigation their clicks and menus start.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "tools/debugger/tree_node.h"

class IDebugFile;
class IDebugFileFunction;

namespace dpanalysis {

class CSourceWnd;
class CTreeView;
class CTreeViewWnd;

// What a tree window tells its owner.
class CTreeViewCallback {
 public:
  // A command message of the control; true lets the control handle it.
  virtual bool OnCommand(CTreeView* tree, uint64_t wParam, int64_t lParam) = 0;
  // A double click near the selected item, or Return; true when handled.
  virtual bool OnDoubleClick(CTreeView* tree, uint64_t wParam, int64_t lParam) = 0;
  // The control goes; false ends the message there.
  virtual bool OnDestroy(CTreeView* tree, uint64_t wParam, int64_t lParam) = 0;
  // lParam: the point in the control's client coordinates.
  virtual int64_t OnContextMenu(CTreeView* tree, uint64_t wParam, int64_t lParam) = 0;
  virtual int64_t OnNotify(CTreeView* tree, uint64_t wParam, int64_t lParam) = 0;
  virtual ~CTreeViewCallback() = default;
};

// Item kinds and the images of the debugger's tree image list.
enum TreeKind : int {
  kKindFolder = 0,
  kKindStruct = 1,
  kKindConstructor = 2,
  kKindDestructor = 3,
  kKindFunction = 4,
  kKindSource = 5,
};
inline constexpr int kImageStruct = 0;
inline constexpr int kImageConstructor = 3;
inline constexpr int kImageDestructor = 4;
inline constexpr int kImageFolder = 5;
inline constexpr int kImageSource = 6;
inline constexpr int kImageFunction = 7;
inline constexpr int kImageSystemFunction = 8;

class CWorkSpace : public CTreeViewCallback {
 public:
  CWorkSpace();
  ~CWorkSpace() override;
  CWorkSpace(const CWorkSpace&) = delete;
  CWorkSpace& operator=(const CWorkSpace&) = delete;

  // Deletes every item of the three trees and forgets their records.
  void Clear();
  // Each binds one root to the window, becomes its callback and fills it. The function tree
  // fails on a missing function record.
  bool BuildSourceTree(CTreeViewWnd* window);
  bool BuildFunctionTree(CTreeViewWnd* window);
  bool BuildStructTree(CTreeViewWnd* window);
  // Flips the shown flag of the file the context menu chose and fades or restores its item.
  void ToggleSourceShown();
  // Selects the source's item when every item above it is expanded.
  void SelectSource(int source);
  // The first item (by handle) of a source-file record with exactly this path; 0 when none.
  TreeItem FindSourceItem(const std::string& name) const;
  // The return-type text (only for a flag of 0) and the signature "name(type arg, ...)", "#"
  // before the name for a non-zero flag.
  static void FormatSignature(IDebugFileFunction* function, std::string* returnType,
                              std::string* signature);
  // The record of an item; null for none.
  CTreeItemData* ItemData(TreeItem item) const;

  bool OnCommand(CTreeView*, uint64_t, int64_t) override { return true; }
  bool OnDoubleClick(CTreeView* tree, uint64_t wParam, int64_t lParam) override;
  bool OnDestroy(CTreeView* tree, uint64_t wParam, int64_t lParam) override;
  int64_t OnContextMenu(CTreeView* tree, uint64_t wParam, int64_t lParam) override;
  int64_t OnNotify(CTreeView* tree, uint64_t wParam, int64_t lParam) override;

  IDebugFile* m_debugFile = nullptr;
  CSourceWnd* m_sourceWnd = nullptr;

 private:
  void Bind(CTreeNode& root, CTreeViewWnd* window);
  // The node of the folders of a path under the root, made where missing; with make false,
  // null where one is missing.
  CTreeNode* Folders(CTreeNode& root, const std::string& folders, bool make);
  CTreeItemData* NewData(int kind, std::string name, std::string path, int line);
  void SortTree(CTreeNode& node);
  void ClearRoots();
  // The source index an item's record leads to; -1 when none.
  int SourceOf(const CTreeItemData* data) const;
  void ShowSource(int source, int line);

  std::map<TreeItem, CTreeItemData*> m_items;
  std::vector<std::unique_ptr<CTreeItemData>> m_records;
  CTreeNode m_sources;
  CTreeNode m_functions;
  CTreeNode m_structs;
  CTreeViewWnd* m_sourceWindow = nullptr;
};

}  // namespace dpanalysis
