// Node records of a tree built in a tree control (the workspace tree), the item data attached to
// its items, and the small tree-control interface they work on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dpanalysis {

// An item of a tree control; 0 is no item (and, as a parent, the root).
using TreeItem = uint64_t;
inline constexpr TreeItem kNoTreeItem = 0;

class CTreeItemData;

// What a node needs of a tree control; the debugger's tree windows answer it.
class ITreeControl {
 public:
  // Inserts an item as the last child of the parent with the text, one image for the normal and
  // the selected state, and the item data; kNoTreeItem when it cannot.
  virtual TreeItem InsertItem(TreeItem parent, std::string_view text, int image,
                              CTreeItemData* data) = 0;
  virtual void DeleteItem(TreeItem item) = 0;
  virtual void SetItemState(TreeItem item, uint32_t state, uint32_t mask) = 0;
  virtual ~ITreeControl() = default;
};

// The item data of the workspace tree's items.
class CTreeItemData {
 public:
  CTreeItemData(int kind, std::string text1, std::string text2, int line)
      : m_kind(kind), m_text1(std::move(text1)), m_text2(std::move(text2)), m_line(line) {}

  int m_kind;
  std::string m_text1;
  std::string m_text2;
  int m_line;
};

// One node: its own item, its child nodes and its leaf items, all in one tree control.
class CTreeNode {
 public:
  struct Leaf {
    ITreeControl* m_tree;
    TreeItem m_item;
  };

  // No control, no item, the owner's value 0, empty name and lists.
  void Init();
  // Inserts the node's own item as the last child of the parent; the node keeps the item and
  // takes the text as its name.
  void InsertItem(std::string_view text, CTreeItemData* data, int image, TreeItem parent);
  // Inserts a leaf item under the node's own item and records it.
  TreeItem AddLeaf(std::string_view text, int image, CTreeItemData* data);
  // The first node of that exact name among the children and their descendants, each child
  // before its own descendants and those before the next child; null when none.
  CTreeNode* FindChild(std::string_view name);
  // Deletes the children (each cleared first), the leaves and the own item from the control,
  // appending every item deleted to the collection. Both lists end empty.
  void Clear(std::vector<TreeItem>& deleted);

  ITreeControl* m_tree = nullptr;
  TreeItem m_item = kNoTreeItem;
  int m_value = 0;  // the owner's
  std::string m_name;
  std::vector<std::unique_ptr<CTreeNode>> m_children;
  std::vector<Leaf> m_leaves;
};

}  // namespace dpanalysis
