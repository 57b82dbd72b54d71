// The scene view's operations that have no renderer behind them yet.
#include "engine3d/core/quarl_view.h"

namespace murlengine {

bool CQuarlView::Init(CQuarlModel*, IGraphEngine*) { return false; }

bool CQuarlView::Build(int32_t) { return true; }

bool CQuarlView::Draw() { return true; }

bool CQuarlView::GetColourHistogram(std::array<int32_t, 256>&) { return false; }

}  // namespace murlengine
