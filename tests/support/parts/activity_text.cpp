// Define-data texts of activity images, made by the engine's own reader and writer.
#include "support/parts/activity_text.h"

#include <gtest/gtest.h>

#include "parts/core/activity.h"
#include "parts/core/gui_component.h"
#include "platform/file_image.h"

namespace omrtest {

// Clears the link on the live part, not on a copy, so the part stays in the list without a parent
// after the call. The number must name an existing part, as the result of Find is dereferenced
// unchecked.
std::vector<uint8_t> UnlinkedPartState(partsengine::CGUIComponentList& list, int32_t number) {
  list.Find(number)->GetModel().m_parent = 0;
  fileimage::CFileImageMaker out;
  EXPECT_TRUE(list.Find(number)->WriteBinary(out));
  return out.GetImage();
}

std::vector<uint8_t> TakePartState(partsengine::CGUIComponentList& list, int32_t number) {
  fileimage::CFileImageMaker out;
  // The state has to be written before Delete, which takes the part out of the list.
  EXPECT_TRUE(list.Get(number)->WriteBinary(out));
  list.Delete(number);
  return out.GetImage();
}

std::string ActivityTextOf(const ActivityImage& image, partsengine::CGUIComponentList& list,
                           int32_t partsVersion) {
  const std::vector<uint8_t> bytes = WriteActivityImage(image);
  fileimage::CFileImageAnalyser in(bytes.data(), bytes.size());
  partsengine::CActivityData activity;
  std::string text;
  EXPECT_TRUE(activity.ReadBinary(partsVersion, in, &list));
  EXPECT_TRUE(activity.WriteText(text, &list));
  std::vector<int32_t> tags;
  // Releasing comes last because WriteText still looks up the parts through the list. The tags are
  // required by the call but not used here.
  activity.ReleaseParts(&list, tags);
  return text;
}

}  // namespace omrtest
