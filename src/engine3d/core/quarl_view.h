// The scene view of one 3-D plug-in: the GPU side of its scene (instance views, renderer and
// targets), made while the scene is to be drawn and deleted with every GPU object it holds.
#pragma once

#include <array>
#include <cstdint>

#include "iface/graph_engine.h"
#include "platform/thread.h"

namespace murlengine {

class CGameTextureManager;
class CQuarlModel;
class CResourceManager;

/* Made only through CObjectMakers; the engine calls every operation virtually, so tests put a
   recording view in its place. So far the view sets up no renderer: Init answers false and
   nothing is built or drawn. */
class CQuarlView {
 public:
  explicit CQuarlView(thread::CWorkerThreadManager* worker) : m_worker(worker) {}
  virtual ~CQuarlView() = default;
  CQuarlView(const CQuarlView&) = delete;
  CQuarlView& operator=(const CQuarlView&) = delete;

  // Whether instance views load as jobs on the worker.
  virtual void SetAsyncLoad(bool async) { m_asyncLoad = async; }
  virtual void SetManagers(CResourceManager* resources, CGameTextureManager* textures) {
    m_resources = resources;
    m_textures = textures;
  }
  // Sets up the renderer for the scene on the graph engine (no reference taken).
  virtual bool Init(CQuarlModel* model, IGraphEngine* graph);
  // Brings the instance views in line with the scene for this frame.
  virtual bool Build(int32_t deltaMs);
  virtual bool Draw();
  // Renders the scene off screen at the viewport's size and adds one count to the table for
  // each colour channel value of every pixel; the table is not cleared first.
  virtual bool GetColourHistogram(std::array<int32_t, 256>& table);
  // A view load pending, a surface texture without its device texture, or instance views that
  // do not match the scene's instances yet.
  virtual bool IsLoading() const { return false; }
  // Drops every device object (the graph engine detaches its listeners).
  virtual void ReleaseDeviceObjects() {}
  // From now on the view makes its surface textures at once (it was built by a state load).
  virtual void SetLoadedFromState() { m_loadedFromState = true; }

 protected:
  thread::CWorkerThreadManager* m_worker;
  bool m_asyncLoad = true;
  bool m_loadedFromState = false;
  CResourceManager* m_resources = nullptr;
  CGameTextureManager* m_textures = nullptr;
};

}  // namespace murlengine
