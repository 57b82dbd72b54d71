// The component globals of the surface factory and the graph object, and the descriptors of the
// graphics components.
#include "graphics/graphics_components.h"

#include <new>

#include "graphics/decode_cg.h"
#include "graphics/graph.h"
#include "graphics/surface_factory.h"

namespace surfacefactory {

namespace {
// Keeps one surface factory and one graph object in globals and describes them, together with the
// picture decoder, as components. Each descriptor joins a creation step and a teardown step with
// rows that pair a GUID with an answer function. The answer functions forward to the getters, so
// the factory or the graph looked up before creation or after teardown comes back null.
CSurfaceFactory* g_surfaceFactory = nullptr;
}  // namespace

bool CreateSurfaceFactory() {
  // The old factory is let go first, so a failed allocation leaves no factory rather than the
  // previous one.
  ReleaseSurfaceFactory();
  try {
    g_surfaceFactory = new CSurfaceFactory();
  } catch (const std::bad_alloc&) {
    g_surfaceFactory = nullptr;
  }
  return true;
}

void ReleaseSurfaceFactory() {
  // Gives up the global's own reference; clearing the pointer makes a repeated call do nothing,
  // which the first creation relies on.
  if (g_surfaceFactory) g_surfaceFactory->Release();
  g_surfaceFactory = nullptr;
}

ISurfaceFactory* GetSurfaceFactory() {
  if (g_surfaceFactory) g_surfaceFactory->AddRef();
  return g_surfaceFactory;
}

}  // namespace surfacefactory

namespace graph {

namespace {
CGraph* g_graph = nullptr;
}  // namespace

bool CreateGraph() {
  DeleteGraph();
  try {
    g_graph = new CGraph();
  } catch (const std::bad_alloc&) {
    g_graph = nullptr;
  }
  return true;
}

void DeleteGraph() {
  // Destroys the object whatever its count says, so pointers from GetGraph must not be used after
  // this call or after another CreateGraph.
  delete g_graph;
  g_graph = nullptr;
}

IGraph* GetGraph() { return g_graph; }

}  // namespace graph

namespace graphics {

namespace {

bool CreateFactoryStep(const ComponentContext&) { return surfacefactory::CreateSurfaceFactory(); }
void* AnswerFactory() { return surfacefactory::GetSurfaceFactory(); }
const GuidRow kFactoryRows[] = {{kGuidSurfaceFactory, AnswerFactory}};

bool CreateGraphStep(const ComponentContext&) { return graph::CreateGraph(); }
void* AnswerGraph() { return graph::GetGraph(); }
const GuidRow kGraphRows[] = {{kGuidGraph, AnswerGraph}};

bool CreateDecoderStep(const ComponentContext&) { return decodecg::CreateDecodeCG(); }
// The cast happens before the conversion to void*, because the address of a base class can differ
// from that of the object. Each row must therefore yield the pointer of exactly the interface its
// GUID names.
void* AnswerDecoder() { return static_cast<IDecodeCG2*>(decodecg::GetDecodeCG()); }
void* AnswerDecoderV1() { return static_cast<IDecodeCG*>(decodecg::GetDecodeCG()); }
const GuidRow kDecoderRows[] = {{kGuidDecodeCG2, AnswerDecoder}, {kGuidDecodeCG, AnswerDecoderV1}};

}  // namespace

const ComponentDescriptor& SurfaceFactoryComponent() {
  static const ComponentDescriptor s_descriptor{"SurfaceFactory",
                                                CreateFactoryStep,
                                                surfacefactory::ReleaseSurfaceFactory,
                                                {},
                                                {},
                                                kFactoryRows,
                                                {}};
  return s_descriptor;
}

const ComponentDescriptor& GraphComponent() {
  static const ComponentDescriptor s_descriptor{
      "Graph", CreateGraphStep, graph::DeleteGraph, {}, {}, kGraphRows, {}};
  return s_descriptor;
}

const ComponentDescriptor& DecodeCGComponent() {
  static const ComponentDescriptor s_descriptor{
      "DecodeCG", CreateDecoderStep, decodecg::ReleaseDecodeCG, {}, {}, kDecoderRows, {}};
  return s_descriptor;
}

}  // namespace graphics
