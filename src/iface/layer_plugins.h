// What a 3-D layer sprite of the parts engine uses of the 3-D library: numbered 3-D draw
// plug-ins made, bound to a sprite number, released, and their scene state saved and loaded.
// The 3-D library's component answers the GUID in the supplier's lookup; the object belongs to
// it and is not reference counted.
#pragma once

#include <cstdint>

#include "iface/lookup.h"
#include "platform/file_image.h"
#include "platform/interface.h"

inline constexpr GUID kGuidLayerPlugins = MakeGUID("{37039C99-4453-4091-BD00-54F4AB0DDFA6}");

class ILayerPlugins {
 public:
  // The new plug-in's number, or -1.
  virtual int32_t CreatePlugin() = 0;
  // Binds the plug-in to the sprite number (-1: to none); false for a number that is no plug-in.
  virtual bool AttachPluginToSprite(int32_t plugin, int32_t sprite) = 0;
  // The sprite number the plug-in is bound to (-1: none); false for a number that is no plug-in.
  virtual bool GetPluginSprite(int32_t plugin, int32_t& sprite) = 0;
  // Unbinds the plug-in everywhere and frees its number; false for a number outside the list (a
  // free number answers true, nothing done).
  virtual bool ReleasePlugin(int32_t plugin) = 0;
  // Appends the plug-in's scene state; false for a number that is no plug-in or a failed write.
  virtual bool SavePluginState(int32_t plugin, fileimage::CFileImageMaker& out) = 0;
  // Reads a scene state written by SavePluginState into the plug-in.
  virtual bool LoadPluginState(int32_t plugin, fileimage::CFileImageAnalyser& in) = 0;
  virtual ~ILayerPlugins() = default;
};

// The 3-D library's.
template <>
struct LookupRow<ILayerPlugins> : BorrowedRow<kGuidLayerPlugins> {};
