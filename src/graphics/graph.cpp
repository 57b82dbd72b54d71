// The graph object: its lookup tables and the choice of vector paths.
#include "graphics/graph.h"

#include "graphics/cpu_features.h"

namespace graph {

CGraph::CGraph() {
  for (int i = 0; i < 256; ++i)
    for (int j = 0; j < 256; ++j) m_multiply[size_t(i)][size_t(j)] = uint8_t((2 * i * j + 1) / 510);
  for (int k = 0; k < 511; ++k) m_saturate[k] = uint8_t(k < 255 ? k : 255);
  Init(true);
}

void CGraph::Init(bool useExtensions) {
  CpuFeatures features;
  if (useExtensions) features = QueryCpuFeatures();
  m_mmx = features.mmx;
  m_mmxSse = features.mmx && features.sse;
  m_sse2 = features.sse && features.sse2;
}

}  // namespace graph
