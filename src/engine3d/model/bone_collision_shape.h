// Collision spheres bound to bones, in the order the bone physics pairs them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/matrix.h"

namespace murlengine {

class CBoneList;

/* A shape in the space of its bone. Only kind 0 (a sphere about the first point) takes part in
   the collision test; the second point and the index list are kept for the file and the script. */
class CBoneCollisionShape {
 public:
  CBoneCollisionShape() = default;
  virtual ~CBoneCollisionShape() = default;
  CBoneCollisionShape(const CBoneCollisionShape&) = default;
  CBoneCollisionShape& operator=(const CBoneCollisionShape&) = default;

  // Inserts value in order unless it is there already.
  void AddIndex(int32_t value);
  /* Whether this sphere and other overlap or touch, both centred on their first point as their
     bone was last composed (the identity for a bone outside the list). push moves this shape
     away from other until the two just touch; it is zero when the centres coincide. */
  bool Intersect(const CBoneCollisionShape& other, const CBoneList& bones,
                 math::Vector3& push) const;

  int32_t m_kind = 0;
  math::Vector3 m_points[2];
  float m_radius = 0.0f;
  int32_t m_bone = -1;
  std::vector<int32_t> m_indices;  // ascending, no repeats
};

// The shapes by value in file or insertion order: each is tested only against the next one.
class CBoneCollisionShapeList {
 public:
  CBoneCollisionShapeList() = default;
  virtual ~CBoneCollisionShapeList() = default;

  void Clear() { m_shapes.clear(); }
  void Add(const CBoneCollisionShape& shape) { m_shapes.push_back(shape); }
  // False for an index outside the list; otherwise the later shapes move up one place.
  bool Remove(int32_t index);

  int32_t GetCount() const { return int32_t(m_shapes.size()); }
  CBoneCollisionShape& Get(int32_t index) { return m_shapes[size_t(index)]; }
  const CBoneCollisionShape& Get(int32_t index) const { return m_shapes[size_t(index)]; }

 private:
  std::vector<CBoneCollisionShape> m_shapes;
};

}  // namespace murlengine
