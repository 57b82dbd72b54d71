// The keys of a model's property text and what each sets on the selected meshes.
//
//   Mesh "name"          select the meshes named exactly so, from the next define on
//   MeshPart "part"      select the meshes whose name contains the text, from the next define on
//   DrawShadow flag      ZWrite flag      HeightDetection flag      MeshCombinable flag
//   SkyDome flag         (flag: one identifier, true when it is "true")
//   UVScroll u, v        SpecularColor r, g, b (alpha becomes 1)      SpecularPower p
//   ParallaxScale s      ReliefScale s  (numbers: integers or reals, exactly as many as shown)
//   BlendMode Add|other  1 for "Add", else 0
//   Edge, EdgeSize, EdgeColor: accepted with any values, no effect
//
// A define whose values have another form stops the application silently; an unknown key is
// reported and stops it. Defines applied before a stop stay applied.
#pragma once

#include <string>
#include <vector>

namespace murlengine {

struct CPRPDefine;
class CPolyMesh;

// The selection the Mesh and MeshPart keys set for the defines after them.
struct COprSelection {
  std::string text;  // empty: every mesh
  bool partial = false;
};

enum class OprResult { kApplied, kWrongForm, kUnknownKey };

// Applies one define to the meshes selected for it, or changes the selection.
OprResult ApplyOprDefine(const CPRPDefine& define, const std::vector<CPolyMesh*>& meshes,
                         COprSelection& selection);

}  // namespace murlengine
