// CGUIComponent: the object behind one parts number: its model, its view, its place in the
// tree; the sender identity of every event the scene's message list receives.
#pragma once

#include <cstdint>

#include "parts/core/event_subject.h"
#include "parts/core/gui_model.h"
#include "platform/interface.h"

namespace partsengine {

class CGUIComponentList;
class CGUIController;
class CGUIView;
class CLLPartsFactory;

class CGUIComponent : public IInterface, public CEventObserverBase {
 public:
  // Reference count 1; owner is null for numbered parts.
  CGUIComponent(int32_t number, CGUIComponentList* list, CLLPartsFactory* factory,
                CGUIComponent* owner);

  int AddRef() override;
  int Release() override;

  int32_t GetSenderNumber() const override { return m_number; }
  int32_t GetSenderTag() const override { return m_model.m_tag; }

  int32_t GetNumber() const { return m_number; }
  CGUIModel& GetModel() { return m_model; }
  // The number of the owning component (internal parts), else its own.
  int32_t GetOwnerNumber() const;
  float GetTotalScaleX();
  float GetTotalScaleY();

 protected:
  ~CGUIComponent() override;

 private:
  int32_t m_number;
  int32_t m_refCount = 1;
  CGUIView* m_view = nullptr;
  CGUIComponentList* m_list;
  CGUIComponent* m_owner;
  CLLPartsFactory* m_factory;
  CGUIModel m_model;
  bool m_systemLock = false;
  CGUIController* m_controller = nullptr;
};

}  // namespace partsengine
