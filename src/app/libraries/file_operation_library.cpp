// The FileOperation library: file and folder tests, copies, deletion, listings and file times.
#include "app/file_operation.h"
#include "app/libraries/libraries.h"
#include "iface/library_slots.h"
#include "platform/file_util.h"
#include "platform/find_file.h"

namespace fileoperation {

namespace {

using T = hll::Type;

// Writes the seven parts to the references that exist.
void WriteTime(intptr_t* a, const LocalTime& time) {
  // The order is the contract with the script: parts[i] goes to slot i + 1, because slot 0 holds
  // the path. The weekday sits between day and hour, so the hour is parts[4] and lands in slot 5.
  const int32_t parts[] = {time.year, time.month,  time.day,   time.weekday,
                           time.hour, time.minute, time.second};
  for (int i = 0; i < 7; ++i)
    if (int32_t* ref = hll::IntRef(a, i + 1)) *ref = parts[i];
}

// The kind of time is a template argument, so the three table entries share this body and differ
// only in which time they ask GetFileTime for.
template <FileTime Which>
bool TimeHandler(intptr_t* a, intptr_t* r) {
  LocalTime time;
  bool ok = GetFileTime(hll::Text(a, 0), Which, time);
  // The parts go out whether or not the lookup worked, so only the result tells a script if the
  // values mean anything.
  WriteTime(a, time);
  hll::SetBool(r, ok);
  return true;
}

// Sizes the array to the names and fills it.
bool FillNames(IVMArray* array, const std::vector<std::string>& names) {
  // A false from here can come after part of the work: if element 3 cannot be reached, the array
  // already has its new size and elements 0 to 2 hold their names.
  if (!array) return false;
  int count = int(names.size());
  // Alloc takes a list of dimension sizes and their number; this asks for one dimension of count
  // elements. An empty listing also passes through here, with a size of 0.
  if (!array->Alloc(&count, 1)) return false;
  for (int i = 0; i < count; ++i) {
    IString* element = array->GetString(i);
    if (!element) return false;
    element->Set(names[size_t(i)].c_str());
  }
  return true;
}

// One body serves both listings; the template argument picks folders or files.
template <bool Folders>
bool ListHandler(intptr_t* a, intptr_t* r) {
  std::vector<std::string> names;
  if (Folders)
    filesystem::ListFolders(hll::Text(a, 0), names);
  else
    filesystem::ListFiles(hll::Text(a, 0), names);
  // The answer says whether the array could be filled. The listing calls' own outcome is not
  // looked at, so a path that yields no names is reported by whatever Alloc answers for size 0.
  hll::SetBool(r, FillNames(hll::Array(a, 1), names));
  return true;
}

// The path, then seven int references in the order WriteTime fills them; a change to one needs the
// same change in the other.
constexpr hll::Parameters kTimeParameters{T::kString, T::kRefInt, T::kRefInt, T::kRefInt,
                                          T::kRefInt, T::kRefInt, T::kRefInt, T::kRefInt};

constexpr hll::Function kFunctions[] = {
    {"ExistFile",
     T::kBool,
     {T::kString},
     [](intptr_t* a, intptr_t* r) {
       hll::SetBool(r, filesystem::FileExists(hll::Text(a, 0)));
       return true;
     }},
    {"RemoveFile",
     T::kBool,
     {T::kString},
     [](intptr_t* a, intptr_t* r) {
       hll::SetBool(r, filesystem::DeleteFile(hll::Text(a, 0)));
       return true;
     }},
    {"DuplicateFile",
     T::kBool,
     {T::kString, T::kString},
     [](intptr_t* a, intptr_t* r) {
       hll::SetBool(r, DuplicateFile(hll::Text(a, 0), hll::Text(a, 1)));
       return true;
     }},
    {"GetFileCreationTime", T::kBool, kTimeParameters,
     [](intptr_t* a, intptr_t* r) { return TimeHandler<FileTime::kCreation>(a, r); }},
    {"GetFileLastAccessTime", T::kBool, kTimeParameters,
     [](intptr_t* a, intptr_t* r) { return TimeHandler<FileTime::kLastAccess>(a, r); }},
    {"GetFileLastWriteTime", T::kBool, kTimeParameters,
     [](intptr_t* a, intptr_t* r) { return TimeHandler<FileTime::kLastWrite>(a, r); }},
    {"GetFileByteSize",
     T::kBool,
     {T::kString, T::kRefInt},
     [](intptr_t* a, intptr_t* r) {
       // Starting from 0 gives the script's reference a defined value even if the lookup fails
       // without setting a size.
       int32_t size = 0;
       bool ok = GetFileByteSize(hll::Text(a, 0), size);
       if (int32_t* ref = hll::IntRef(a, 1)) *ref = size;
       hll::SetBool(r, ok);
       return true;
     }},
    {"ExistFolder",
     T::kBool,
     {T::kString},
     [](intptr_t* a, intptr_t* r) {
       hll::SetBool(r, filesystem::FolderExists(hll::Text(a, 0)));
       return true;
     }},
    {"MakeFolder",
     T::kBool,
     {T::kString},
     [](intptr_t* a, intptr_t* r) {
       hll::SetBool(r, MakeFolder(hll::Text(a, 0)));
       return true;
     }},
    {"RemoveFolder",
     T::kBool,
     {T::kString},
     [](intptr_t* a, intptr_t* r) {
       CDeleteFolder deleter;
       hll::SetBool(r, deleter.Delete(hll::Text(a, 0)));
       return true;
     }},
    {"GetFileList",
     T::kBool,
     {T::kString, T::kArrayString},
     [](intptr_t* a, intptr_t* r) { return ListHandler<false>(a, r); }},
    {"GetFolderList",
     T::kBool,
     {T::kString, T::kArrayString},
     [](intptr_t* a, intptr_t* r) { return ListHandler<true>(a, r); }},
};
// Evaluated at compile time, so a table that ValidTable rejects stops the build instead of failing
// when a script calls it.
static_assert(hll::ValidTable(kFunctions));

constexpr hll::LibraryTable kLibrary{"FileOperation", kFunctions};

}  // namespace

// The table has static storage, so the returned reference stays valid for the whole run.
const hll::LibraryTable& FileOperationLibrary() { return kLibrary; }

}  // namespace fileoperation
