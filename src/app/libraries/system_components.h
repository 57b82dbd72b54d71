// The components behind the system libraries: their creation steps and their descriptors for
// the component list.
#pragma once

#include "iface/component.h"

namespace inputstring {
// Replaces the component; true.
bool CreateInputString();
void DestroyInputString();
// Function 8 of the library: the text-input object's composing flag; false without it.
bool InputStringIsComposing();
ComponentDescriptor InputStringComponent();
}  // namespace inputstring

namespace httpdownloader {
ComponentDescriptor HTTPDownloaderComponent();
}

namespace drawpluginmanager {
// Answers the manager's GUID for the sprite engine and plug-ins, with a reference added.
ComponentDescriptor DrawPluginManagerComponent();
}  // namespace drawpluginmanager

namespace systemservice {
// Serves SystemService and InstallInfo.
ComponentDescriptor SystemServiceComponent();
}  // namespace systemservice
