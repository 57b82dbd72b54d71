// dpparts::CDPPartsWindow: the parts viewer's parts page, the parts list above the part detail
// pane, both fed by one snapshot of part numbers; and the page's part-count texts.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "tools/partsviewer/parts_engine_wrapper.h"

namespace dpparts {

// Parts per kind code; a kind missing from the map counts 0.
using PartsCountMap = std::map<int32_t, int32_t>;

// "ﾎﾞﾀﾝ:%d, " … for every kind with parts, in kind order, then "計:%d" unless there are none.
std::string FormatPartsCountSummary(const PartsCountMap& shown, const PartsCountMap& hidden);
// A header and 22 lines: shown, hidden and their sum for each kind, then the totals.
std::string FormatPartsCountDetail(const PartsCountMap& shown, const PartsCountMap& hidden);

}  // namespace dpparts
