// The built-in script libraries' dispatchers: (function number in declaration order, argument
// slots, result slot) -> true when the number names a function of the library and it ran.
#pragma once

#include <cstdint>

namespace math {
bool MathDispatch(int32_t function, intptr_t* arguments, intptr_t* result);
}
namespace mainex {
bool MainEXFileDispatch(int32_t function, intptr_t* arguments, intptr_t* result);
}
namespace zpkfactory {
bool ZPKFactoryDispatch(int32_t function, intptr_t* arguments, intptr_t* result);
}
namespace commonsystemdata {
bool CommonSystemDataDispatch(int32_t function, intptr_t* arguments, intptr_t* result);
}
namespace msgskip {
bool MsgSkipDispatch(int32_t function, intptr_t* arguments, intptr_t* result);
}
namespace passregister {
bool PassRegisterDispatch(int32_t function, intptr_t* arguments, intptr_t* result);
}
namespace vsfile {
bool VSFileDispatch(int32_t function, intptr_t* arguments, intptr_t* result);
}
