// The scene store of adventure scripts: copies of script scene records (scene, message and
// element structs), at most 499 after each addition, and its ADS image in a script int array.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "iface/vm_access.h"

namespace vartisel {

class CADSReader;

/*
 * The script structs, checked by member index (members past these are ignored):
 *   element: 0-2 int (head values), 3 string (text), 4-19 int (element values)
 *   message: 0 array of element structs
 *   scene:   0 int (id), 1 string (name), 2 array of message structs, 3-7 int (scene values),
 *            8 and 9 int arrays (the two lists)
 * The arrays of a scene answer (element type, rank) as (13, 1) or (17, -1) for the messages and
 * (10, 1) or (14, -1) for the lists; the array inside a message is not checked so.
 */
class CADVMessageElement {
 public:
  CADVMessageElement() = default;
  CADVMessageElement(const CADVMessageElement&) = default;
  CADVMessageElement(CADVMessageElement&&) = default;
  CADVMessageElement& operator=(const CADVMessageElement&) = default;
  CADVMessageElement& operator=(CADVMessageElement&&) = default;
  virtual ~CADVMessageElement() = default;

  bool ReadStruct(IVMStruct* element);
  bool WriteStruct(IVMStruct* element) const;

  int32_t m_head[3] = {};
  std::string m_text;
  int32_t m_values[16] = {};
};

class CADVMessage {
 public:
  CADVMessage() = default;
  CADVMessage(const CADVMessage&) = default;
  CADVMessage(CADVMessage&&) = default;
  CADVMessage& operator=(const CADVMessage&) = default;
  CADVMessage& operator=(CADVMessage&&) = default;
  virtual ~CADVMessage() = default;

  bool ReadStruct(IVMStruct* message);
  bool WriteStruct(IVMStruct* message) const;

  std::vector<CADVMessageElement> m_elements;
};

class CADVScene {
 public:
  CADVScene() = default;
  virtual ~CADVScene() = default;

  // Each failing step ends with false; what was copied before it stays in this scene.
  bool ReadStruct(IVMStruct* scene);
  // The type checks come before anything is written; a failing write leaves the members
  // already written.
  bool WriteStruct(IVMStruct* scene) const;

  // The scene's values in the ADS image: WriteImage writes ImageValues() of them and answers
  // the end.
  size_t ImageValues() const;
  int32_t* WriteImage(int32_t* out) const;
  // Reads one scene; false for a missing value, a negative count or one above the values left,
  // or a text without its end.
  bool ReadImage(CADSReader& image);

  int32_t m_id = 0;
  std::string m_name;
  std::vector<CADVMessage> m_messages;
  int32_t m_values[5] = {};
  std::vector<int32_t> m_firstList;
  std::vector<int32_t> m_secondList;
};

// Index 0 is the oldest scene.
class CADVSceneKeeper {
 public:
  // An addition leaves fewer scenes than this.
  static constexpr int32_t kLimit = 500;

  CADVSceneKeeper() = default;
  virtual ~CADVSceneKeeper() = default;

  // Copies the struct as the newest scene and drops the oldest down to 499; false (nothing
  // stored) when the struct does not read.
  bool Add(IVMStruct* scene);
  // False for an index outside the scenes (the struct untouched) or a failed write.
  bool Get(int32_t index, IVMStruct* scene) const;
  void Clear() { m_scenes.clear(); }
  int32_t GetCount() const { return int32_t(m_scenes.size()); }
  const CADVScene* GetScene(int32_t index) const;

  // The ADS image: 65, 68, 83, 0, 3, the scene count, then the scenes; WriteImage writes
  // ImageValues() values.
  uint64_t ImageValues() const;
  void WriteImage(int32_t* out) const;
  // A wrong header fails with the store unchanged; past it the store is emptied and scenes read
  // are kept (a load may leave more than 499) up to one that fails.
  bool ReadImage(const int32_t* values, size_t count);

  // The image in a script int array, one value to an element, written and read in place.
  bool Save(IVMArray* array) const;
  bool Load(IVMArray* array);

 private:
  std::deque<std::unique_ptr<CADVScene>> m_scenes;
};

}  // namespace vartisel
