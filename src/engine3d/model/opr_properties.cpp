// The keys of a model's property text, applied define by define.
#include "engine3d/model/opr_properties.h"

#include <cstring>

#include "engine3d/core/error_queue.h"
#include "engine3d/model/poly_data.h"
#include "engine3d/model/poly_mesh.h"
#include "engine3d/model/prp_data.h"
#include "platform/codepage.h"

namespace murlengine {

namespace {

using Meshes = std::vector<CPolyMesh*>;

// The match is exact, so "True" reads as false. A number or a quoted string is refused and leaves
// out untouched.
bool ReadFlag(const CPRPDefine& define, bool& out) {
  if (define.values.size() != 1 || define.values[0].kind != PRPIdentifier) return false;
  out = define.Text(0) == "true";
  return true;
}

// A wrong value midway leaves the earlier entries of out already written. The callers therefore
// read into locals and touch the meshes only after success.
bool ReadNumbers(const CPRPDefine& define, float* out, size_t count) {
  if (define.values.size() != count) return false;
  for (size_t i = 0; i < count; ++i) {
    if (!define.values[i].IsNumber()) return false;
    out[i] = define.values[i].AsFloat();
  }
  return true;
}

// Only the first value is looked at; further ones are ignored. On a wrong form the old selection
// stays.
bool SetSelection(const CPRPDefine& define, COprSelection& selection, bool partial) {
  if (define.values.empty() || define.values[0].kind != PRPString) return false;
  selection.text = std::string(define.Text(0));
  selection.partial = partial;
  return true;
}

// Field is a pointer to a CPolyMesh member, so one body serves every flag. The value is read
// before the loop: a wrong form changes no mesh, and it is refused even when no mesh is selected.
template <class Field>
bool SetFlag(const CPRPDefine& define, const Meshes& meshes, Field field) {
  bool value;
  if (!ReadFlag(define, value)) return false;
  for (CPolyMesh* mesh : meshes) mesh->*field = value;
  return true;
}

template <class Field>
bool SetNumber(const CPRPDefine& define, const Meshes& meshes, Field field) {
  float value;
  if (!ReadNumbers(define, &value, 1)) return false;
  for (CPolyMesh* mesh : meshes) mesh->*field = value;
  return true;
}

bool SetUVScroll(const CPRPDefine& define, const Meshes& meshes) {
  float uv[2];
  if (!ReadNumbers(define, uv, 2)) return false;
  for (CPolyMesh* mesh : meshes) mesh->m_uvScroll[0] = uv[0], mesh->m_uvScroll[1] = uv[1];
  return true;
}

bool SetSpecularColour(const CPRPDefine& define, const Meshes& meshes) {
  float rgb[3];
  if (!ReadNumbers(define, rgb, 3)) return false;
  for (CPolyMesh* mesh : meshes) {
    for (int i = 0; i < 3; ++i) mesh->m_specularColour[i] = rgb[i];
    mesh->m_specularColour[3] = 1.0f;
  }
  return true;
}

// An identifier other than "Add" is no error: it sets 0 and so undoes an earlier "Add" on the same
// meshes.
bool SetBlendMode(const CPRPDefine& define, const Meshes& meshes) {
  if (define.values.size() != 1 || define.values[0].kind != PRPIdentifier) return false;
  const int32_t mode = define.Text(0) == "Add" ? 1 : 0;
  for (CPolyMesh* mesh : meshes) mesh->m_blendMode = mode;
  return true;
}

}  // namespace

// Expects meshes to be chosen already from the selection as it stood before this define. Mesh and
// MeshPart change only the selection, and the other keys only the meshes. When a key is repeated
// for a mesh, the later define wins.
OprResult ApplyOprDefine(const CPRPDefine& define, const Meshes& meshes, COprSelection& selection) {
  const std::string_view key = define.identifier;
  bool ok;
  if (key == "Mesh")
    ok = SetSelection(define, selection, false);
  else if (key == "MeshPart")
    ok = SetSelection(define, selection, true);
  else if (key == "DrawShadow")
    ok = SetFlag(define, meshes, &CPolyMesh::m_drawShadow);
  else if (key == "ZWrite")
    ok = SetFlag(define, meshes, &CPolyMesh::m_zWrite);
  else if (key == "UVScroll")
    ok = SetUVScroll(define, meshes);
  else if (key == "SpecularColor")
    ok = SetSpecularColour(define, meshes);
  else if (key == "SpecularPower")
    ok = SetNumber(define, meshes, &CPolyMesh::m_specularPower);
  else if (key == "ParallaxScale")
    ok = SetNumber(define, meshes, &CPolyMesh::m_parallaxScale);
  else if (key == "ReliefScale")
    ok = SetNumber(define, meshes, &CPolyMesh::m_reliefScale);
  else if (key == "HeightDetection")
    ok = SetFlag(define, meshes, &CPolyMesh::m_heightDetection);
  else if (key == "BlendMode")
    ok = SetBlendMode(define, meshes);
  else if (key == "MeshCombinable")
    ok = SetFlag(define, meshes, &CPolyMesh::m_combinable);
  else if (key == "SkyDome")
    ok = SetFlag(define, meshes, &CPolyMesh::m_skyDome);
  else if (key == "Edge" || key == "EdgeSize" || key == "EdgeColor")
    ok = true;
  else
    return OprResult::kUnknownKey;
  return ok ? OprResult::kApplied : OprResult::kWrongForm;
}

// The text is parsed whole before the first define is applied, so a parse failure changes no mesh.
// The selection is local, so each call starts again with every mesh.
bool CPolyData::ApplyProperties(const void* text, size_t length) {
  CPRPData prp;
  if (!prp.Parse(text, length))
    return ReportError("%s", platform::Sys("PRPデータの解析に失敗しました"));
  COprSelection selection;
  for (const CPRPDefine& define : prp.GetDefines()) {
    // Selected afresh for each define and before it is applied. In Mesh "A" followed by ZWrite
    // false, the first define is handed the old selection and leaves those meshes alone, and the
    // second gets the meshes named A.
    const Meshes meshes = SelectMeshes(selection.text, selection.partial);
    switch (ApplyOprDefine(define, meshes, selection)) {
      case OprResult::kApplied:
        break;
      case OprResult::kWrongForm:
        return false;
      case OprResult::kUnknownKey:
        // The copy gives %s a null-terminated text, and the temporary lives until ReportError
        // returns.
        return ReportError(platform::Sys("PRPデータに解析できない定義名【 %s 】が現れました"),
                           std::string(define.identifier).c_str());
    }
  }
  return true;
}

}  // namespace murlengine
