// The descriptors of the define-data and store components (their code is in src/data; their
// start-up needs the VM and the main system's services, which only the app sees).
#pragma once

#include <string>
#include <string_view>

#include "iface/component.h"

namespace halm0 {

const ComponentDescriptor& MainEXFileComponent();
const ComponentDescriptor& ZPKFactoryComponent();
const ComponentDescriptor& MsgSkipComponent();
const ComponentDescriptor& PassRegisterComponent();
const ComponentDescriptor& VSFileComponent();
const ComponentDescriptor& CommonSystemDataComponent();

// The read-message file: save folder, the ini's save-folder name, the main EX file's save-file
// prefix, "MsgSkip.msk".
std::string MakeMsgSkipPath(std::string_view saveFolder, std::string_view saveFolderName,
                            std::string_view prefix);

}  // namespace halm0
