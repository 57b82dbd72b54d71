// The script libraries served by the define-data and store components, one table each.
#pragma once

#include "iface/library_table.h"

namespace mainex {
const hll::LibraryTable& MainEXFileLibrary();
}
namespace zpkfactory {
const hll::LibraryTable& ZPKFactoryLibrary();
}
namespace commonsystemdata {
const hll::LibraryTable& CommonSystemDataLibrary();
}
namespace msgskip {
const hll::LibraryTable& MsgSkipLibrary();
}
namespace passregister {
const hll::LibraryTable& PassRegisterLibrary();
}
namespace vsfile {
const hll::LibraryTable& VSFileLibrary();
}
