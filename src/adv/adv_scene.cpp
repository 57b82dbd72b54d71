// The scene store's copies of script scene records: reading and writing the scene, message and
// element structs, and the store's additions and look-ups.
#include "adv/adv_scene.h"

#include <initializer_list>

#include "adv/adv_array.h"

namespace vartisel {

namespace {

// These counts are minimums: a struct with more members passes, and the extra ones are neither
// read nor written.
constexpr int kElementMembers = 20;
constexpr int kSceneMembers = 10;

// The member types of an element struct: 0-2 int, 3 string, 4-19 int.
int ElementMemberType(int index) { return index == 3 ? kTypeString : kTypeInt; }

// The member types of a scene struct.
constexpr int kSceneTypes[kSceneMembers] = {kTypeInt,      kTypeString,  kTypeArrayStruct, kTypeInt,
                                            kTypeInt,      kTypeInt,     kTypeInt,         kTypeInt,
                                            kTypeArrayInt, kTypeArrayInt};

// The struct's count is looked at first, so that a short struct is refused without asking for a
// member it lacks.
template <class TypeOf>
bool MembersHaveTypes(IVMStruct* s, int count, TypeOf typeOf) {
  // A null struct is refused here too, so the ReadStruct and WriteStruct methods can pass on
  // whatever GetStruct gave them.
  if (!s || s->GetNumof() < count) return false;
  for (int i = 0; i < count; ++i)
    if (s->GetType(i) != typeOf(i)) return false;
  return true;
}

bool SceneTypesMatch(IVMStruct* s) {
  return MembersHaveTypes(s, kSceneMembers, [](int i) { return kSceneTypes[i]; });
}

bool ElementTypesMatch(IVMStruct* s) {
  return MembersHaveTypes(s, kElementMembers, ElementMemberType);
}

bool MessageTypeMatches(IVMStruct* s) {
  return MembersHaveTypes(s, 1, [](int) { return kTypeArrayStruct; });
}

// An allocated array of one dimension, or one never allocated.
bool PassesArrayCheck(IVMArray* array, int elementType, int arrayType) {
  // A two-dimensional array fails both cases, since the first needs rank 1 and the second the rank
  // -1 of an array never allocated.
  if (!array) return false;
  const int type = array->GetElementType();
  const int rank = array->GetRank();
  return (type == elementType && rank == 1) || (type == arrayType && rank == -1);
}

// The out value keeps what it held when the member has no int cell.
bool ReadInt(IVMStruct* s, int index, int32_t& out) {
  const int* cell = s->GetIntPointer(index);
  if (!cell) return false;
  out = *cell;
  return true;
}

bool ReadText(IVMStruct* s, int index, std::string& out) {
  IString* text = s->GetString(index);
  if (!text) return false;
  // A string object without bytes reads as empty text and is no failure; a missing string object
  // is one.
  const char* bytes = text->Get();
  out = bytes ? bytes : "";
  return true;
}

bool ReadIntList(IVMArray* array, std::vector<int32_t>& list) {
  // The check comes before the list is cleared, so an array of the wrong type leaves the list as
  // it was. A failing cell later on leaves it at full length, with zeros from that cell on.
  if (!PassesArrayCheck(array, kTypeInt, kTypeArrayInt)) return false;
  const int count = array->GetNumof();
  list.clear();
  if (count < 1) return true;
  list.resize(size_t(count));
  for (int i = 0; i < count; ++i) {
    const int* cell = array->GetIntPointer(i);
    if (!cell) return false;
    list[size_t(i)] = *cell;
  }
  return true;
}

// An empty list frees the array, whose result is the result.
bool WriteIntList(IVMArray* array, const std::vector<int32_t>& list) {
  if (list.empty()) return array->Free();
  const int count = int(list.size());
  // Alloc takes the dimension sizes and their number, here one dimension of count elements.
  if (!array->Alloc(&count, 1)) return false;
  for (int i = 0; i < count; ++i)
    if (!array->SetInt(i, list[size_t(i)])) return false;
  return true;
}

// Reads or writes items of a struct array one struct element each.
template <class Item>
bool ReadItems(IVMArray* array, std::vector<Item>& items) {
  // Each item reads itself through its own ReadStruct, so a scene's messages come through here and
  // each message then brings its elements through here again. The array must not be null; both
  // callers check that first.
  const int count = array->GetNumof();
  items.clear();
  if (count < 1) return true;
  items.resize(size_t(count));
  for (int i = 0; i < count; ++i)
    if (!items[size_t(i)].ReadStruct(array->GetStruct(i))) return false;
  return true;
}

template <class Item>
bool WriteItems(IVMArray* array, const std::vector<Item>& items) {
  // Callers deal with an empty list themselves by freeing the array, so Alloc is not asked for
  // zero elements.
  const int count = int(items.size());
  if (!array->Alloc(&count, 1)) return false;
  for (int i = 0; i < count; ++i)
    if (!items[size_t(i)].WriteStruct(array->GetStruct(i))) return false;
  return true;
}

}  // namespace

/* ===== element and message ===== */

bool CADVMessageElement::ReadStruct(IVMStruct* element) {
  if (!ElementTypesMatch(element)) return false;
  for (int i = 0; i < 3; ++i)
    if (!ReadInt(element, i, m_head[i])) return false;
  if (!ReadText(element, 3, m_text)) return false;
  // Struct members 4 to 19 land in m_values 0 to 15, the text at member 3 splitting the ints in
  // two runs; WriteStruct uses the same offsets.
  for (int i = 0; i < 16; ++i)
    if (!ReadInt(element, 4 + i, m_values[i])) return false;
  return true;
}

bool CADVMessageElement::WriteStruct(IVMStruct* element) const {
  if (!ElementTypesMatch(element)) return false;
  for (int i = 0; i < 3; ++i)
    if (!element->SetInt(i, m_head[i])) return false;
  if (!element->SetString(3, m_text.c_str())) return false;
  for (int i = 0; i < 16; ++i)
    if (!element->SetInt(4 + i, m_values[i])) return false;
  return true;
}

bool CADVMessage::ReadStruct(IVMStruct* message) {
  if (!MessageTypeMatches(message)) return false;
  // This array gets no check of its element type and rank, just the null check. Elements of a
  // wrong type are refused one by one in CADVMessageElement::ReadStruct.
  IVMArray* elements = message->GetArray(0);
  return elements && ReadItems(elements, m_elements);
}

bool CADVMessage::WriteStruct(IVMStruct* message) const {
  if (!MessageTypeMatches(message)) return false;
  IVMArray* elements = message->GetArray(0);
  if (!elements) return false;
  if (m_elements.empty()) return elements->Free();
  return WriteItems(elements, m_elements);
}

/* ===== scene ===== */

bool CADVScene::ReadStruct(IVMStruct* scene) {
  if (!SceneTypesMatch(scene)) return false;
  if (!ReadInt(scene, 0, m_id) || !ReadText(scene, 1, m_name)) return false;
  IVMArray* messages = scene->GetArray(2);
  if (!PassesArrayCheck(messages, kTypeStruct, kTypeArrayStruct)) return false;
  if (!ReadItems(messages, m_messages)) return false;
  // Members 3 to 7 go to m_values 0 to 4.
  for (int i = 0; i < 5; ++i)
    if (!ReadInt(scene, 3 + i, m_values[i])) return false;
  return ReadIntList(scene->GetArray(8), m_firstList) &&
         ReadIntList(scene->GetArray(9), m_secondList);
}

bool CADVScene::WriteStruct(IVMStruct* scene) const {
  // Every type is checked before the first write.
  if (!SceneTypesMatch(scene)) return false;
  // The three arrays are fetched and checked ahead of any write, so a scene with, say, a wrong
  // second list is refused before its id changes.
  IVMArray* messages = scene->GetArray(2);
  IVMArray* first = scene->GetArray(8);
  IVMArray* second = scene->GetArray(9);
  if (!PassesArrayCheck(messages, kTypeStruct, kTypeArrayStruct) ||
      !PassesArrayCheck(first, kTypeInt, kTypeArrayInt) ||
      !PassesArrayCheck(second, kTypeInt, kTypeArrayInt))
    return false;
  if (!scene->SetInt(0, m_id) || !scene->SetString(1, m_name.c_str())) return false;
  if (m_messages.empty()) {
    messages->Free();  // its result is not looked at
  } else if (!WriteItems(messages, m_messages)) {
    return false;
  }
  for (int i = 0; i < 5; ++i)
    if (!scene->SetInt(3 + i, m_values[i])) return false;
  // The second list is not written when the first fails, and the members written by then keep
  // their new values.
  return WriteIntList(first, m_firstList) && WriteIntList(second, m_secondList);
}

/* ===== the store ===== */

bool CADVSceneKeeper::Add(IVMStruct* scene) {
  // The scene is read into an object of its own, so a struct that fails halfway is thrown away
  // with it and the store stays as it was.
  auto added = std::make_unique<CADVScene>();
  if (!added->ReadStruct(scene)) return false;
  // Normally the 500th scene pushes out one and 499 remain. A loaded image can leave more, which
  // is why the trimming is a loop: with 600 loaded, an addition makes 601 and drops 102. Each drop
  // moves the remaining scenes down one index.
  m_scenes.push_back(std::move(added));
  while (m_scenes.size() >= size_t(kLimit)) m_scenes.pop_front();
  return true;
}

bool CADVSceneKeeper::Get(int32_t index, IVMStruct* scene) const {
  // An index outside the store ends the call before the script's struct is touched.
  const CADVScene* stored = GetScene(index);
  return stored && stored->WriteStruct(scene);
}

const CADVScene* CADVSceneKeeper::GetScene(int32_t index) const {
  if (index < 0 || size_t(index) >= m_scenes.size()) return nullptr;
  // The store keeps ownership. The pointer holds until that scene is dropped by a later Add or the
  // store is cleared or reloaded, so callers should not keep it across those calls.
  return m_scenes[size_t(index)].get();
}

}  // namespace vartisel
