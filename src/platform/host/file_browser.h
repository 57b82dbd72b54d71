// The file browser a person gets for the open and save dialogs: an ImGui window modal to the
// message-box owner, with the caller's filters and an overwrite question on save.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/file_dialog.h"

namespace platform {

std::unique_ptr<FileDialogService> CreateSDLFileDialogService();

// Whether a file name matches one of the patterns ("*.bmp;*.jpg"; '*' and '?', ASCII letters
// without case).
bool MatchesFilter(const std::string& name, const std::string& patterns);

}  // namespace platform
