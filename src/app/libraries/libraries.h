// The tables of the system script libraries served by the app's own components.
#pragma once

#include "iface/library_table.h"

namespace filedialog {
const hll::LibraryTable& FileDialogLibrary();
}
namespace fileoperation {
const hll::LibraryTable& FileOperationLibrary();
}
namespace textfile {
const hll::LibraryTable& TextFileLibrary();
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
namespace httpdownloader {
const hll::LibraryTable& HTTPDownloaderLibrary();
}
namespace drawpluginmanager {
const hll::LibraryTable& DrawPluginManagerLibrary();
}
namespace systemservice {
const hll::LibraryTable& SystemServiceLibrary();
}
