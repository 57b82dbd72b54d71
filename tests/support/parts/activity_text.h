// The define-data text of an activity, as the engine writes it: a binary activity image is read
// into a component list, written back as text, and its parts released again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "parts/core/gui_component_list.h"
#include "support/parts/activity_writer.h"

namespace omrtest {

// The binary state of part `number` with its parent link cleared: the activity gives its parts
// their tree.
std::vector<uint8_t> UnlinkedPartState(partsengine::CGUIComponentList& list, int32_t number);

// The binary state of part `number`, which then leaves the list so that reading the activity
// makes it again.
std::vector<uint8_t> TakePartState(partsengine::CGUIComponentList& list, int32_t number);

// The image read into `list` and written as text; a read or write that fails is a test failure.
std::string ActivityTextOf(const ActivityImage& image, partsengine::CGUIComponentList& list,
                           int32_t partsVersion = 7);

}  // namespace omrtest
