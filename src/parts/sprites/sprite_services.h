// The main system's services a low-level sprite holds: the surface factory and the pixel
// operations, each taken when the handle is made; and the two save-folder queries of the CG
// sprite's save-folder pictures.
#pragma once

#include <string>

class IGraph;
class ISurface;
class ISurfaceFactory;

namespace partsengine {

// The main system's ISurfaceFactory with the reference its answer carries; none without a main
// system.
class CSurfaceFactory {
 public:
  CSurfaceFactory();
  virtual ~CSurfaceFactory();
  CSurfaceFactory(const CSurfaceFactory&) = delete;
  CSurfaceFactory& operator=(const CSurfaceFactory&) = delete;

  ISurfaceFactory* Get() const { return m_factory; }
  // A new zero-filled surface with the model's planes (colour and alpha, colour only or alpha
  // only), one reference for the caller; null without a factory or for a size outside a
  // picture's bounds (a stretch's size comes from the script).
  ISurface* CreateLike(ISurface* model, int32_t width, int32_t height) const;

 private:
  ISurfaceFactory* m_factory = nullptr;
};

// The main system's IGraph, held for the handle's life.
class CGraph {
 public:
  CGraph();
  virtual ~CGraph();
  CGraph(const CGraph&) = delete;
  CGraph& operator=(const CGraph&) = delete;

  IGraph* Get() const { return m_graph; }

 private:
  IGraph* m_graph = nullptr;
};

class CHalmxPath {
 public:
  virtual ~CHalmxPath() = default;
  // The save folder chosen at start-up, ending in a backslash; empty without the service.
  std::string GetSaveFolder() const;
};

class CHalm0Ini {
 public:
  virtual ~CHalm0Ini() = default;
  // The start-up ini's SaveFolder; empty without the service.
  std::string GetSaveFolderName() const;
};

}  // namespace partsengine
