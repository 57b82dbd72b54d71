// CFlatEmitterData: one particle emitter of a FLAT library, the record as the file holds it (v =
// file version; "range" is the full width of a random offset centred on the value). Flags marked
// (1 = on) count only when equal to 1.
//
//   padded string   particle picture (image or stop-motion name)
//   int32  v >= 1   origin mode of the picture, 1-9                        default 5
//   int32           emission shape: 1 sphere, 2 circle, 3 rectangle
//   float32 x 2     shape size A (width or outer radius), B (height or inner radius)
//   int32 x 2       particle count, lifetime in frames
//   float32         overall scale at birth
//   float32 x 11    v >= 1: overall birth range, death, death range; x scale birth, birth range,
//                   death, death range; y scale likewise
//   float32 x 5     v = 0: overall death; x birth, death; y birth, death
//   int32           v >= 6 with the long list: death scales reuse the birth offset (1 = on)
//   int32           direction mode 0-5; float32 x 3 direction vector; float32 cone angle
//   int32           history mode 0-2
//   int32  v >= 3   position inheritance 0 none, 1 follow, 2 keep           default 2
//   int32  v >= 10  pivot inheritance                                      default 2
//   int32 x 8 v >= 2 inheritance of alpha, rotation, scale, add colour, multiply colour, draw
//                   filter, horizontal flip, vertical flip
//   float32 x 4     initial speed (m/s), acceleration (m/s²), extra travel (m), its exponent
//   float32 v >= 2  speed random range, percent
//   int32           gravity (1 = on); float32 mass; float32 air resistance
//   int32  v >= 2   turn along the direction (1 = on)
//   float32         rotation about X at birth
//   float32 x 11    v >= 1: X birth range, death, death range; Y birth, birth range, death, death
//                   range; Z likewise
//   float32 x 5     v = 0: X death; Y birth, death; Z birth, death
//   int32           v >= 6 with the long list: death rotations reuse the birth offset (1 = on)
//   int32 x 5       fade-in frames, fade-out frames, draw filter, random seed, target mode
//                   (0 none, 1 target point, 2 random opaque pixel of the target picture)
//   float32 x 3     target point
//   padded string   target picture
#pragma once

#include <cstdint>
#include <string>

#include "parts/sprites/flat/flat_object.h"

namespace fileimage {
class CFileImageAnalyser;
}

namespace partsengine {

// A value at birth and at death, each with its random range.
struct FlatRandomPair {
  float m_birth = 0, m_birthRange = 0, m_death = 0, m_deathRange = 0;
};

class CFlatEmitterData : public CFlatObject {
 public:
  bool Read(int32_t version, fileimage::CFileImageAnalyser& in);

  std::string m_picture;
  int32_t m_originMode = 5;
  int32_t m_shape = 0;
  float m_shapeA = 0, m_shapeB = 0;
  int32_t m_particleCount = 0;
  int32_t m_lifetime = 0;
  FlatRandomPair m_scale, m_scaleX, m_scaleY;
  bool m_scaleReusesBirthOffset = false;
  int32_t m_directionMode = 0;
  float m_directionX = 0, m_directionY = 0, m_directionZ = 0;
  float m_coneAngle = 0;
  int32_t m_historyMode = 0;
  int32_t m_inheritPosition = 2, m_inheritPivot = 2;
  int32_t m_inheritAlpha = 0, m_inheritRotation = 0, m_inheritScale = 0, m_inheritAddColor = 0,
          m_inheritMultiplyColor = 0, m_inheritDrawFilter = 0, m_inheritFlipHorizontal = 0,
          m_inheritFlipVertical = 0;
  float m_speed = 0, m_acceleration = 0, m_extraTravel = 0, m_extraTravelExponent = 0;
  float m_speedRange = 0;
  bool m_gravity = false;
  float m_mass = 0, m_resistance = 0;
  bool m_turnAlongDirection = false;
  FlatRandomPair m_rotateX, m_rotateY, m_rotateZ;
  bool m_rotationReusesBirthOffset = false;
  int32_t m_fadeIn = 0, m_fadeOut = 0;
  int32_t m_drawFilter = 0;
  int32_t m_seed = 0;
  int32_t m_targetMode = 0;
  float m_targetX = 0, m_targetY = 0, m_targetZ = 0;
  std::string m_targetPicture;

  // Inverses for the particle formulas; 0 where the value is 0.
  float m_inverseLifetime = 0, m_inverseFadeIn = 0, m_inverseFadeOut = 0, m_inverseMass = 0,
        m_inverseResistance = 0;
};

}  // namespace partsengine
