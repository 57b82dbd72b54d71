// The debugger's tree image list: eleven 16 × 16 icons, drawn here, indexed 0 to 10 in the order
// of their resource numbers.
#pragma once

#include <vector>

#include "tools/kit/tree_control.h"

namespace dpanalysis {

class CImageList {
 public:
  CImageList() = default;
  virtual ~CImageList() = default;

  // Makes one image per icon; false for an icon number it has no picture for.
  bool Create(const std::vector<int>& icons);
  void Destroy() { m_images.clear(); }
  const std::vector<CImagePicture>* Images() const { return &m_images; }

  // The icons of the tree images 0 to 10.
  static const std::vector<int>& TreeIcons();

  std::vector<int> m_icons;

 private:
  std::vector<CImagePicture> m_images;
};

}  // namespace dpanalysis
