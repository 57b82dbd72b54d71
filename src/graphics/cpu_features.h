// The processor features that pick the vector paths of the pixel operations.
#pragma once

namespace graph {

struct CpuFeatures {
  bool mmx = false;
  bool sse = false;
  bool sse2 = false;
};

// What the processor reports; all false on processors other than x86.
CpuFeatures QueryCpuFeatures();

}  // namespace graph
