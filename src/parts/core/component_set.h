// Internal parts of a control (CComponentSet), the colour record of control looks (CColorRGBA),
// the users of alpha clippers (CAlphaClipperManager) and the clipboard adapter.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "parts/core/event_subject.h"
#include "platform/file_image.h"

namespace partsengine {

class CGUIComponent;
class CGUIComponentList;
class CLLPartsFactory;

struct CColorRGBA {
  void Set(int32_t r, int32_t g, int32_t b, int32_t a) { m_r = r, m_g = g, m_b = b, m_a = a; }
  int32_t m_r = 0, m_g = 0, m_b = 0, m_a = 0;
};

class CComponentSet : public CEventObserverBase {
 public:
  CComponentSet(CLLPartsFactory* factory, CGUIComponentList* list, CGUIComponent* owner);
  ~CComponentSet() override;

  CGUIComponent* CreateComponent(int32_t type);
  void RemoveComponent(CGUIComponent* component);
  void ForEach(const std::function<void(CGUIComponent&)>& action);
  void AssignZ(int32_t& counter);
  bool HitTest(int32_t x, int32_t y);
  void SetFocused(bool focused);
  void UpdateHover(int32_t x, int32_t y);

 private:
  std::vector<CGUIComponent*> m_components;
  CLLPartsFactory* m_factory;
  CGUIComponentList* m_list;
  CGUIComponent* m_owner;
};

// Counts, per clipper number, the parts that use it.
class CAlphaClipperManager {
 public:
  bool WriteBinary(fileimage::CFileImageMaker& out) const;
  bool ReadBinary(int32_t version, fileimage::CFileImageAnalyser& in);

 private:
  std::map<int32_t, int32_t> m_users;
};

class CClipboardWrapper {
 public:
  std::string GetText();
  void SetText(const std::string& text);
};

}  // namespace partsengine
