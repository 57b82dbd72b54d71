// Tree nodes over a tree control: insertion, search and teardown.
#include "tools/debugger/tree_node.h"

namespace dpanalysis {

// Only forgets the items: nothing is deleted from the control, so a node that still has items
// there needs Clear first, while the control and the item handles are still known.
void CTreeNode::Init() {
  m_tree = nullptr;
  m_item = kNoTreeItem;
  m_value = 0;
  m_name.clear();
  m_children.clear();
  m_leaves.clear();
}

void CTreeNode::InsertItem(std::string_view text, CTreeItemData* data, int image, TreeItem parent) {
  m_item = m_tree ? m_tree->InsertItem(parent, text, image, data) : kNoTreeItem;
  m_name = text;
}

TreeItem CTreeNode::AddLeaf(std::string_view text, int image, CTreeItemData* data) {
  const TreeItem item = m_tree ? m_tree->InsertItem(m_item, text, image, data) : kNoTreeItem;
  // Recorded even when the insertion gave no item; Clear skips such a record.
  m_leaves.push_back({m_tree, item});
  return item;
}

CTreeNode* CTreeNode::FindChild(std::string_view name) {
  for (const auto& child : m_children) {
    if (child->m_name == name) return child.get();
    if (CTreeNode* found = child->FindChild(name)) return found;
  }
  return nullptr;
}

void CTreeNode::Clear(std::vector<TreeItem>& deleted) {
  // Works from the bottom up: children clear themselves first, then the leaves go, and the own
  // item is deleted last, after everything recorded below it.
  for (auto& child : m_children) child->Clear(deleted);
  m_children.clear();
  for (Leaf& leaf : m_leaves) {
    if (leaf.m_item == kNoTreeItem) continue;
    deleted.push_back(leaf.m_item);
    if (leaf.m_tree) leaf.m_tree->DeleteItem(leaf.m_item);
    leaf.m_item = kNoTreeItem;
  }
  m_leaves.clear();
  if (m_item != kNoTreeItem) {
    deleted.push_back(m_item);
    if (m_tree) m_tree->DeleteItem(m_item);
    m_item = kNoTreeItem;
  }
}

}  // namespace dpanalysis
