// The component supplier's lookup table.
#include "app/component_supplier.h"

#include "app/component_registry.h"
#include "platform/compression.h"

namespace halm0 {

int CComponentSupplier::Release() {
  int n = --m_count;
  if (n <= 0) delete this;
  return n;
}

IMainSystem* CComponentSupplier::GetMainSystem() { return ::GetMainSystem(); }

void* CComponentSupplier::GetInterface(const GUID& guid) {
  // The image decoder, pixel operations, surface factory, sprite engine and model engine have
  // no interface of their own yet: their rows answer null until those engines exist.
  if (guid == kGuidDecodeCG2 || guid == kGuidDecodeCG) return nullptr;
  if (guid == kGuidGraph) return nullptr;
  if (guid == kGuidSurfaceFactory) return nullptr;
  if (guid == kGuidDrawD3DPluginManager) return nullptr;
  if (guid == kGuidQuinthModelEngine) return nullptr;
  if (guid == kGuidZlibDecompressor || guid == kGuidZlibCompressorDefault ||
      guid == kGuidZlibCompressorFast || guid == kGuidZlibCompressorBest ||
      guid == kGuidZlibCompressorStored) {
    // A new object owned by the caller. The zlib objects derive from IInterface alone, so this
    // pointer is also the one of the interface the GUID names.
    return CreateZlibObject(guid);
  }
  return nullptr;
}

}  // namespace halm0
