// The tables of the system script libraries served by the app's own components.
#pragma once

#include "iface/library_table.h"

namespace filedialog {
const hll::LibraryTable& FileDialogLibrary();
}
namespace fileoperation {
const hll::LibraryTable& FileOperationLibrary();
}
namespace inputstring {
const hll::LibraryTable& InputStringLibrary();
}
namespace outputlog {
const hll::LibraryTable& OutputLogLibrary();
}
namespace clipboard {
const hll::LibraryTable& ClipboardLibrary();
}
namespace installinfo {
const hll::LibraryTable& InstallInfoLibrary();
}
