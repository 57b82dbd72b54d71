// The component supplier's lookup table.
#include "app/component_supplier.h"

#include "app/component_manager.h"
#include "iface/component_registry.h"
#include "platform/compression.h"

namespace halm0 {

int CComponentSupplier::Release() {
  int n = --m_count;
  if (n <= 0) delete this;
  return n;
}

IMainSystem* CComponentSupplier::GetMainSystem() { return m_closed ? nullptr : ::GetMainSystem(); }

void* CComponentSupplier::GetInterface(const GUID& guid) {
  if (m_closed) return nullptr;
  if (guid == kGuidZlibDecompressor || guid == kGuidZlibCompressorDefault ||
      guid == kGuidZlibCompressorFast || guid == kGuidZlibCompressorBest ||
      guid == kGuidZlibCompressorStored) {
    // A new object owned by the caller. The zlib objects derive from IInterface alone, so this
    // pointer is also the one of the interface the GUID names.
    return CreateZlibObject(guid);
  }
  // The image decoder, pixel operations, surface factory, sprite engine, model engine, draw
  // plug-in manager and 3-D layer contract answer through their components' rows.
  return AnswerRow(m_components, guid, &ComponentDescriptor::supplierRows);
}

}  // namespace halm0
