// The 3-D readers' harness. LITP: the input is a light parameter block read over a fresh set; a
// block that reads must be written back as the same 172 bytes, and every read leaves 41 values.
// VQR: the input is an archive file, opened, then every key of its index looked up and read.
// PRP: the input is a property text, split into tokens to the end and parsed. POL: the input is a
// model file (or a skeleton description standing for one), up to the first "\n#OPR\n" when it
// holds one, and the rest the model's property text; one that reads is walked through every
// record, then loaded as model data over textures that answer every name, whose meshes and
// corners must refer only to what it holds and whose skeleton orders every bone after its
// parent. BACK_CG: the input is a background-picture list image; a list that loads is never
// longer than the image could hold and saves to an image that loads back to the same entries.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine3d/core/error_queue.h"
#include "engine3d/core/light_param_list.h"
#include "engine3d/core/vqr_loader.h"
#include "engine3d/model/pol_file.h"
#include "engine3d/model/poly_data.h"
#include "engine3d/model/prp_data.h"
#include "engine3d/model/skeleton.h"
#include "engine3d/model/token_file.h"
#include "engine3d/render/back_cg.h"
#include "graphics/graph.h"
#include "graphics/surface_factory.h"
#include "harness/harness.h"
#include "harness/scratch.h"
#include "platform/path_resolver.h"
#include "support/engine3d/pol_writer.h"
#include "support/engine3d/texture_fakes.h"

namespace omrfuzz {

namespace {

[[noreturn]] void Failed(const char* target, const char* why) {
  std::fprintf(stderr, "%s: %s\n", target, why);
  std::abort();
}

}  // namespace

int RunLitp(const uint8_t* data, size_t size) {
  auto* set = new murlengine::CLightParamList;
  fileimage::CFileImageAnalyser in(data, size);
  const bool read = set->Read(in);
  if (set->GetValues().size() != size_t(murlengine::kLightParamCount))
    Failed("litp", "a read changed the number of values");
  if (read) {
    if (in.GetRemaining() != size - murlengine::kLightParamBlockBytes)
      Failed("litp", "a block that read did not take exactly its bytes");
    fileimage::CFileImageMaker out;
    if (!set->Write(out) || out.GetImage().size() != murlengine::kLightParamBlockBytes ||
        std::memcmp(out.GetImage().data(), data, murlengine::kLightParamBlockBytes) != 0)
      Failed("litp", "the block does not write back unchanged");
  }
  set->Release();
  return 0;
}

int RunVqr(const uint8_t* data, size_t size) {
  static const std::string s_path = platform::HostToGamePath(ScratchPath("3DData.qzr"));
  if (!WriteScratchFile("3DData.qzr", data, size)) return 0;
  murlengine::CVQRLoader loader;
  const bool opened = loader.Open(s_path);
  if (opened != !loader.GetPath().empty())
    Failed("vqr", "a path is kept exactly when the index read");
  for (const auto& [key, entry] : loader.GetIndex()) {
    if (!loader.Exists(key)) Failed("vqr", "a key of the index is not found");
    if (loader.HasLink(key) != !entry.m_link.empty() || loader.GetLink(key) != entry.m_link)
      Failed("vqr", "the link answers differ from the index");
    IMemory* memory = loader.Read(key);
    if (!memory) continue;
    if (!opened) Failed("vqr", "an archive that did not open gave bytes");
    // Touch every byte so that the sanitizers see a buffer shorter than it claims.
    const auto* bytes = static_cast<const uint8_t*>(memory->GetPtr());
    unsigned sum = 0;
    for (int i = 0; i < memory->GetSize(); ++i) sum += bytes[i];
    (void)sum;
    memory->Release();
  }
  loader.Close();
  if (!loader.GetIndex().empty()) Failed("vqr", "a closed archive kept entries");
  return 0;
}

int RunPrp(const uint8_t* data, size_t size) {
  // Each token read consumes at least one byte, so the text ends within size + 1 reads.
  murlengine::CTokenFile tokens(data, size);
  std::string text;
  murlengine::TokenKind kind = murlengine::TokenKind::End;
  size_t reads = 0;
  while (tokens.NextToken(text, kind)) {
    if (text.size() > murlengine::CTokenFile::kMaxTokenBytes) Failed("prp", "a token too long");
    if (++reads > size) Failed("prp", "the tokens do not end");
  }
  murlengine::CPRPData prp;
  const bool parsed = prp.Parse(data, size);
  for (const murlengine::CPRPDefine define : prp.GetDefines()) {
    if (define.identifier.empty() || define.values.empty())
      Failed("prp", "a define without name or value was kept");
    for (size_t i = 0; i < define.values.size(); ++i) {
      const murlengine::CPRPValue& value = define.values[i];
      if (value.IsNumber() ? !define.Text(i).empty()
                           : value.kind == murlengine::PRPIdentifier && define.Text(i).empty())
        Failed("prp", "a value's text does not match its kind");
    }
  }
  if (parsed && kind == murlengine::TokenKind::Error) Failed("prp", "a faulty text parsed");
  murlengine::FlushErrors();  // the reports must not pile up between inputs
  return 0;
}

namespace {

void CheckPolyData(const murlengine::CPolyData& model) {
  const size_t vertices = model.GetVertices().size();
  const size_t corners = model.GetCorners().size();
  size_t faces = 0;
  for (const auto& mesh : model.GetMeshes()) {
    if (mesh->m_material >= murlengine::kPolyFirstAtlasKey &&
        !model.GetMaterials().Get(mesh->m_material))
      Failed("pol", "a mesh moved onto a missing atlas");
    if (mesh->m_usedBones.size() > size_t(murlengine::kPolyBoneLimit))
      Failed("pol", "a mesh past the bone limit");
    for (int32_t bone : mesh->m_usedBones)
      if (bone < 0 || size_t(bone) >= model.GetBones().size())
        Failed("pol", "a used bone outside the bones");
    faces += mesh->m_faces.size();
    for (const auto& face : mesh->m_faces)
      for (const auto& corner : face.m_corners)
        if (corner.m_vertex < 0 || size_t(corner.m_vertex) >= vertices || corner.m_corner < 0 ||
            size_t(corner.m_corner) >= corners)
          Failed("pol", "a face corner outside the records");
  }
  if (size_t(model.GetFaceCount()) != faces) Failed("pol", "the face count differs");
  if (!model.GetTangents().empty() && model.GetTangents().size() != vertices)
    Failed("pol", "tangents for other vertices");
  model.GetInfoText();
  model.GetMaterials().GetInfoText();
}

}  // namespace

std::vector<uint8_t> SkeletonDescription(uint16_t count, uint8_t mode,
                                         const std::vector<int16_t>& offsets) {
  std::vector<uint8_t> out(kSkeletonTag, kSkeletonTag + 4);
  out.insert(out.end(), {uint8_t(count), uint8_t(count >> 8), mode});
  for (int16_t offset : offsets) out.insert(out.end(), {uint8_t(offset), uint8_t(offset >> 8)});
  return out;
}

std::vector<uint8_t> SkeletonModelOf(const uint8_t* data, size_t size) {
  if (size < 7 || std::memcmp(data, kSkeletonTag, 4) != 0) return {};
  const int32_t count = data[4] | data[5] << 8;
  const bool wrap = (data[6] & 1) != 0;
  std::vector<int16_t> offsets;
  for (size_t i = 7; i + 1 < size; i += 2) offsets.push_back(int16_t(data[i] | data[i + 1] << 8));
  if (offsets.empty()) offsets.push_back(1);
  std::vector<int32_t> parents(size_t(count), -1);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t offset = offsets[size_t(i) % offsets.size()];
    if (offset == INT16_MIN) continue;
    const int32_t parent = i - offset;
    if (wrap)
      parents[size_t(i)] = (parent % count + count) % count;
    else if (parent >= 0 && parent < count)
      parents[size_t(i)] = parent;
  }
  return omrtest::MakePol(omrtest::SkeletonPol(parents));
}

namespace {

// Every bone of the skeleton made from the model once in its order, after its parent.
void CheckSkeleton(murlengine::CPolyData& model) {
  murlengine::CSkeleton skeleton;
  if (!skeleton.Create(&model, nullptr)) return;  // a parent loop
  const murlengine::CBoneList& bones = skeleton.GetBones();
  if (bones.GetCount() != int32_t(model.GetBones().size())) Failed("pol", "bones went missing");
  std::vector<int32_t> position(size_t(bones.GetCount()), -1);
  for (size_t i = 0; i < bones.GetOrder().size(); ++i) {
    const int32_t index = bones.GetOrder()[i]->m_index;
    if (position[size_t(index)] != -1) Failed("pol", "a bone twice in the order");
    position[size_t(index)] = int32_t(i);
  }
  for (int32_t b = 0; b < bones.GetCount(); ++b) {
    const int32_t parent = bones.GetBone(b).m_parent;
    if (position[size_t(b)] == -1) Failed("pol", "a bone missing from the order");
    if (parent != -1 && position[size_t(parent)] > position[size_t(b)])
      Failed("pol", "a bone before its parent");
  }
  std::vector<math::Matrix4> matrices;
  skeleton.GetSkinMatrices(matrices);
}

}  // namespace

int RunPol(const uint8_t* input, size_t inputSize) {
  static const char kSplit[] = "\n#OPR\n";
  const auto* split =
      static_cast<const uint8_t*>(memmem(input, inputSize, kSplit, sizeof kSplit - 1));
  size_t modelSize = split ? size_t(split - input) : inputSize;
  const uint8_t* text = split ? split + sizeof kSplit - 1 : nullptr;
  const size_t textSize = split ? inputSize - modelSize - (sizeof kSplit - 1) : 0;
  const std::vector<uint8_t> expanded = SkeletonModelOf(input, modelSize);
  const uint8_t* data = expanded.empty() ? input : expanded.data();
  if (!expanded.empty()) modelSize = expanded.size();
  {
    // Pictures and atlases on the CPU, so that texture combining runs with mesh merging.
    static auto* s_factory = new surfacefactory::CSurfaceFactory;
    graph::CGraph graph;
    omrtest::AnyNamePictureManager textures;
    auto* model = new murlengine::CPolyData("m", &textures, nullptr);
    if (model->Load(data, modelSize, text, textSize, "m\\m.pol", s_factory, &graph, true)) {
      CheckPolyData(*model);
      CheckSkeleton(*model);
    }
    model->Release();
  }
  murlengine::CPOLData pol;
  if (pol.Load(data, modelSize)) {
    const auto bones = int32_t(pol.GetBones().size());
    for (size_t o = 0; o < pol.GetObjects().size(); ++o) {
      const auto& object = pol.GetObjects()[o];
      for (const auto& vertex : object.vertices) {
        if (vertex.weights.size() > 4) Failed("pol", "more than four weights kept");
        if (bones > 0 && vertex.weights.empty()) Failed("pol", "a boned vertex without weight");
        for (const auto& weight : vertex.weights)
          if (weight.boneIndex < -1 || weight.boneIndex >= bones)
            Failed("pol", "a bone index outside the bones");
      }
      for (size_t f = 0; f < object.faces.size(); ++f) {
        murlengine::CPOLFace face;
        if (!pol.GetFace(o, f, face)) Failed("pol", "a face cannot be read back");
        for (const auto& corner : face.corners)
          if (corner.vertex < 0 || size_t(corner.vertex) >= object.vertices.size())
            Failed("pol", "a corner outside the vertices");
        if (f > 0 && object.faces[f].lowestY < object.faces[f - 1].lowestY)
          Failed("pol", "the faces are not sorted");
      }
    }
  }
  murlengine::FlushErrors();
  return 0;
}

int RunBackCg(const uint8_t* data, size_t size) {
  murlengine::CBackCGModel model;
  fileimage::CFileImageAnalyser in(data, size);
  if (!model.Load(in)) return 0;
  if (model.GetCount() > size / 30) Failed("back_cg", "more entries than the image could hold");
  fileimage::CFileImageMaker out;
  model.Save(out);
  murlengine::CBackCGModel again(0);
  fileimage::CFileImageAnalyser back(out.GetImage().data(), out.GetImage().size());
  if (!again.Load(back) || back.GetRemaining() != 0)
    Failed("back_cg", "a saved list does not load back whole");
  // NaN fields never compare equal; their bits must survive all the same.
  fileimage::CFileImageMaker twice;
  again.Save(twice);
  if (twice.GetImage() != out.GetImage()) Failed("back_cg", "a list changed through a save");
  return 0;
}

}  // namespace omrfuzz
