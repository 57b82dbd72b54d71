// A tree control that records what is asked of it: the items inserted (with parent, text, image
// and data), the items deleted and the state changes. Items are numbered from 1 in insertion
// order; failInserts makes every insertion answer no item.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/debugger/tree_node.h"

namespace omrtest {

class RecordingTreeControl : public dpanalysis::ITreeControl {
 public:
  struct Inserted {
    dpanalysis::TreeItem item;
    dpanalysis::TreeItem parent;
    std::string text;
    int image;
    dpanalysis::CTreeItemData* data;
  };
  struct StateChange {
    dpanalysis::TreeItem item;
    uint32_t state;
    uint32_t mask;
  };

  dpanalysis::TreeItem InsertItem(dpanalysis::TreeItem parent, std::string_view text, int image,
                                  dpanalysis::CTreeItemData* data) override {
    if (failInserts) return dpanalysis::kNoTreeItem;
    const dpanalysis::TreeItem item = inserted.size() + 1;
    inserted.push_back({item, parent, std::string(text), image, data});
    return item;
  }
  void DeleteItem(dpanalysis::TreeItem item) override { deleted.push_back(item); }
  void SetItemState(dpanalysis::TreeItem item, uint32_t state, uint32_t mask) override {
    states.push_back({item, state, mask});
  }

  bool failInserts = false;
  std::vector<Inserted> inserted;
  std::vector<dpanalysis::TreeItem> deleted;
  std::vector<StateChange> states;
};

}  // namespace omrtest
