// The lines of one construction step, chosen by its command; a command outside 0 to 22 writes
// nothing.
#pragma once

#include <string>
#include <vector>

#include "parts/sprites/construction_process.h"

namespace dpparts {

void AppendConstructionStepText(const partsengine::CConstructionProcess& step,
                                std::vector<std::string>& lines);

}  // namespace dpparts
