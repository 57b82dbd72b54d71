// The tree icons, drawn as small flat pictures.
#include "tools/debugger/image_list.h"

namespace dpanalysis {

namespace {

// Paints the tree icons as flat pictures in memory and keeps them in a list. Create runs Draw on
// the icon numbers in turn, and Draw fills a fresh Painter and hands its picture out only when the
// number has a case. Right and bottom edges are exclusive, and the shapes all end in Fill, which
// drops pixels outside the picture. Later shapes paint over earlier ones, so the order of calls
// within a case matters.
struct Painter {
  CImagePicture picture;
  void Fill(int left, int top, int right, int bottom, COLORREF colour) {
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if (x >= 0 && y >= 0 && x < CImagePicture::kSize && y < CImagePicture::kSize)
          picture.pixels[size_t(y * CImagePicture::kSize + x)] = colour;
  }
  // A framed box.
  void Box(int left, int top, int right, int bottom, COLORREF face, COLORREF frame) {
    // The frame colour covers the whole box and the face goes over it one pixel in: a box from 3
    // to 13 keeps a frame at 3 and 12 and a face from 4 to 11.
    Fill(left, top, right, bottom, frame);
    Fill(left + 1, top + 1, right - 1, bottom - 1, face);
  }
  void Diamond(COLORREF face, COLORREF frame) {
    for (int row = 0; row < 13; ++row) {
      // The half width grows to 6 at row 6 and shrinks again, so row 6 has its frame from 1 to 14
      // and its face from 2 to 13, while rows 0 and 12 are bare two-pixel tips.
      const int half = row < 7 ? row : 12 - row;
      Fill(7 - half, row + 1, 9 + half, row + 2, frame);
      if (half > 0) Fill(8 - half, row + 1, 8 + half, row + 2, face);
    }
  }
};

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

bool Draw(int icon, CImagePicture* out) {
  Painter p;
  switch (icon) {
    case 112:  // struct
      p.Box(1, 2, 15, 14, RGB(0, 128, 192), kBlack);
      p.Fill(4, 5, 12, 6, kWhite);
      p.Fill(4, 8, 12, 9, kWhite);
      break;
    case 113:  // member
      p.Box(3, 3, 13, 13, RGB(0, 160, 160), kBlack);
      break;
    case 114:  // global
      p.Box(3, 3, 13, 13, RGB(192, 160, 0), kBlack);
      break;
    case 115:  // constructor
      p.Box(2, 2, 14, 14, RGB(0, 160, 0), kBlack);
      p.Fill(5, 7, 11, 9, kWhite);
      p.Fill(7, 5, 9, 11, kWhite);
      break;
    case 116:  // destructor
      p.Box(2, 2, 14, 14, RGB(192, 0, 0), kBlack);
      p.Fill(5, 7, 11, 9, kWhite);
      break;
    case 118:  // folder
      p.Box(1, 3, 7, 6, RGB(240, 200, 64), RGB(128, 96, 0));
      // Drawn after the tab so that its top edge covers the tab's last row and the two join.
      p.Box(1, 5, 15, 14, RGB(255, 216, 96), RGB(128, 96, 0));
      break;
    case 133:  // source file
      p.Box(3, 1, 13, 15, kWhite, kBlack);
      for (int y = 4; y < 13; y += 2) p.Fill(5, y, 11, y + 1, RGB(0, 0, 160));
      break;
    case 122:  // function
      p.Diamond(RGB(160, 64, 192), kBlack);
      break;
    case 119:  // system function
      p.Diamond(RGB(160, 160, 160), kBlack);
      break;
    case 120:  // constant
      p.Box(4, 4, 12, 12, RGB(64, 64, 192), kBlack);
      break;
    case 121:  // local
      p.Box(4, 4, 12, 12, RGB(64, 192, 64), kBlack);
      break;
    default:
      return false;
  }
  *out = std::move(p.picture);
  return true;
}

}  // namespace

const std::vector<int>& CImageList::TreeIcons() {
  // The position is the tree's image index: 112 is image 0, 133 is image 6 and 121 is image 10.
  // Moving an entry changes the picture behind an index.
  static const std::vector<int> s_icons = {112, 113, 114, 115, 116, 118, 133, 122, 119, 120, 121};
  return s_icons;
}

bool CImageList::Create(const std::vector<int>& icons) {
  m_icons = icons;
  m_images.clear();
  for (int icon : icons) {
    CImagePicture picture;
    if (!Draw(icon, &picture)) {
      // One unknown number drops the pictures made before it, so the list is complete or empty;
      // m_icons keeps the requested numbers either way.
      m_images.clear();
      return false;
    }
    m_images.push_back(std::move(picture));
  }
  return true;
}

}  // namespace dpanalysis
