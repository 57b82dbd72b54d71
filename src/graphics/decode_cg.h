// decodecg::CDecodeCG: the image decoder component. It recognises seven picture kinds by their
// leading bytes or a TGA footer and decodes QNT, bitmaps, PNG and TGA into new pictures made
// by the surface factory.
#pragma once

#include <cstdint>

#include "iface/decode_cg.h"

namespace decodecg {

// The decoder's hold on the surface factory: the global factory with a reference added when the
// decoder is made (null when there is none, and then every decode fails), released with it.
class LSurfaceFactory {
 public:
  LSurfaceFactory();
  ~LSurfaceFactory();
  LSurfaceFactory(const LSurfaceFactory&) = delete;
  LSurfaceFactory& operator=(const LSurfaceFactory&) = delete;

  ISurfaceFactory* Get() const { return m_factory; }

 private:
  ISurfaceFactory* m_factory = nullptr;  // one reference owned
};

// References to the decoder are taken and dropped on the main thread only (a plain count);
// Decode and GetFormat may run on any thread.
class CDecodeCG : public IDecodeCG2 {
 public:
  CDecodeCG() = default;

  int AddRef() override;
  // Deletes at 0 or below and answers 0.
  int Release() override;
  ICGSurface* Decode(const uint8_t* data, int32_t size) override;
  int32_t GetFormat(const uint8_t* data, int32_t size) override;

 private:
  ~CDecodeCG() override = default;

  int m_refCount = 1;
  LSurfaceFactory m_surfaceFactory;
};

// The creation step (after the surface factory's): releases the previous global decoder, if
// any, and makes a new one; always true.
bool CreateDecodeCG();
// Drops the component's reference.
void ReleaseDecodeCG();
// The global decoder with one reference added (the caller releases it), or null. The component
// lookup answers {49DFC85D-…} and {B69DA3CA-…} with this.
IDecodeCG2* GetDecodeCG();

}  // namespace decodecg
