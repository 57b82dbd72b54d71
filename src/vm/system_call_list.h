// The system calls of CALLSYS, one line each: the number, the name (the message name is
// "system." and this name, and the handler is CSystemCalls::<name>), and the cells it pops.
#pragma once

#include <cstdint>

// X(number, Name, pops)
#define OMR_SYSTEM_CALLS(X)                                                            \
  X(0, Exit, 1)                /* ends the script; the exit code is dropped */         \
  X(5, Reset, 0)               /* asks the main system for a reset */                  \
  X(6, Output, 1)              /* debug output of a string page, left on the stack */  \
  X(7, MsgBox, 1)              /* error box of a string page, left on the stack */     \
  X(8, ResumeSave, 4)          /* snapshot of the state; 1, result to a variable */    \
  X(9, ResumeLoad, 2)          /* replaces the state by a snapshot; 0 there */         \
  X(10, ExistFile, 1)          /* whether a game file exists -> bool */                \
  X(11, OpenWeb, 1)            /* opens an address through the main system */          \
  X(12, GetSaveFolderName, 0)  /* the save folder, created when missing -> string */   \
  X(13, GetTime, 0)            /* the main system's clock in ms -> int */              \
  X(14, GetGameName, 0)        /* the ini's game name -> string */                     \
  X(15, Error, 1)              /* the script's own error dialog */                     \
  X(16, ExistSaveFile, 1)      /* whether a resume file exists -> bool */              \
  X(17, IsDebugMode, 0)        /* -> bool */                                           \
  X(18, MsgBoxOkCancel, 1)     /* confirmation box -> bool (OK) */                     \
  X(19, GetFuncStackName, 1)   /* function name at a call depth -> string */           \
  X(20, PumpMessages, 0)       /* one frame; a false pump stops the run loop */        \
  X(21, Sleep, 1)              /* waits the milliseconds given */                      \
  X(22, ResumeWriteComment, 3) /* a string array as a snapshot's comments -> bool */   \
  X(23, ResumeReadComment, 3)  /* a snapshot's comments into a string array -> bool */ \
  X(24, GroupSave, 5)          /* saves a global group -> bool, count to a variable */ \
  X(25, GroupLoad, 5)          /* loads a global group -> bool, count to a variable */ \
  X(26, DeleteSaveFile, 1)     /* deletes a resume file -> bool */                     \
  X(27, ExistFunc, 1)          /* whether a function of the name exists -> bool */     \
  X(28, CopySaveFile, 2)       /* copies a resume file (destination, source) -> bool */

namespace halm3vm {

enum class SystemCall : int32_t {
#define OMR_SYSTEM_CALL_ENUM(number, name, pops) name = number,
  OMR_SYSTEM_CALLS(OMR_SYSTEM_CALL_ENUM)
#undef OMR_SYSTEM_CALL_ENUM
};

// One past the highest number in the list.
inline constexpr int32_t kSystemCallLimit = [] {
  int32_t limit = 0;
#define OMR_SYSTEM_CALL_LIMIT(number, name, pops) limit = number >= limit ? number + 1 : limit;
  OMR_SYSTEM_CALLS(OMR_SYSTEM_CALL_LIMIT)
#undef OMR_SYSTEM_CALL_LIMIT
  return limit;
}();

}  // namespace halm3vm
