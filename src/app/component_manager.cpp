// The component manager over the component list.
#include "app/component_manager.h"

#include <algorithm>
#include <new>
#include <vector>

#include "app/component_supplier.h"
#include "app/components.h"
#include "iface/component_registry.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/within_memory.h"

namespace halm0 {

namespace {

constexpr char kNoMemoryText[] = "コンポーネント【%s】を初期化するメモリが足りません。";

// The box's text in the system code page, converted when a manager is made: a step that ran out
// of memory may have left none for the conversion.
const char* NoMemoryBoxText() {
  static const char* const s_text = platform::Sys(kNoMemoryText);
  return s_text;
}

// A step that runs out of memory is an engine that cannot start: it says so, naming the
// component (as a plain line when even the box finds no memory), and the start-up fails as after
// any failed step instead of ending the process.
template <class Step>
bool RunStep(const ComponentDescriptor& component, Step step) {
  return platform::WithinMemory(step, [&] {
    const char* name = component.name ? component.name : "";
    platform::SayEvenWithoutMemory(kNoMemoryText, name, [&] { ErrorBox(NoMemoryBoxText(), name); });
  });
}

}  // namespace

CComponentManager::CComponentManager() : m_components(StandardComponents()) { NoMemoryBoxText(); }

CComponentManager::CComponentManager(std::span<const ComponentDescriptor> components)
    : m_components(components) {
  NoMemoryBoxText();
}

bool CComponentManager::CreateAll(void* instance, IMainSystem* mainSystem) {
  DestroyAll();
  m_live = true;
  m_supplier = new (std::nothrow) CComponentSupplier(m_components);
  if (!m_supplier) return false;
  if (!CreateGUIDRegistry()) return false;
  mainsystem::CApp* registry = mainsystem::GetGUIDRegistry();
  if (!registry) return false;
  registry->RegisterInterface(kGuidMainSystem, mainSystem);

  ComponentContext context{instance, mainSystem, m_supplier};
  for (const ComponentDescriptor& component : m_components) {
    if (component.create && !RunStep(component, [&] { return component.create(context); }))
      return false;
  }
  return true;
}

void CComponentManager::DestroyAll() {
  if (!m_live) return;
  m_live = false;
  for (size_t i = m_components.size(); i-- > 0;) {
    if (m_components[i].letGo) m_components[i].letGo();
  }
  for (size_t i = m_components.size(); i-- > 0;) {
    if (m_components[i].destroy) m_components[i].destroy();
  }
  if (m_supplier) {
    m_supplier->Close();
    m_supplier->Release();
  }
  m_supplier = nullptr;
  mainsystem::DestroyGUIDRegistry();
}

IComponentSupplier* CComponentManager::GetSupplier() const { return m_supplier; }

bool CComponentManager::StartAll(IMainSystem* mainSystem) const {
  std::vector<const ComponentDescriptor*> steps;
  for (const ComponentDescriptor& component : m_components)
    if (component.start.start) steps.push_back(&component);
  std::stable_sort(steps.begin(), steps.end(),
                   [](const auto* a, const auto* b) { return a->start.order < b->start.order; });
  for (const ComponentDescriptor* component : steps) {
    if (!RunStep(*component, [&] { return component->start.start(mainSystem); })) return false;
  }
  return true;
}

void* CComponentManager::AnswerMainSystemRow(const GUID& guid) const {
  return AnswerRow(m_components, guid, &ComponentDescriptor::mainSystemRows);
}

void* CComponentManager::AnswerSupplierRow(const GUID& guid) const {
  return AnswerRow(m_components, guid, &ComponentDescriptor::supplierRows);
}

void* AnswerRow(std::span<const ComponentDescriptor> components, const GUID& guid,
                std::span<const GuidRow> ComponentDescriptor::*rows) {
  for (const ComponentDescriptor& component : components) {
    for (const GuidRow& row : component.*rows)
      if (row.guid == guid) return row.answer ? row.answer() : nullptr;
  }
  return nullptr;
}

const hll::LibraryTable* FindLibrary(std::span<const ComponentDescriptor> components,
                                     std::string_view name) {
  for (const ComponentDescriptor& component : components) {
    for (const hll::LibraryTable* library : component.libraries)
      if (library && name == library->name) return library;
  }
  return nullptr;
}

}  // namespace halm0
