// The scene view's draw: render parameters, shadow maps, Z-map, ambient occlusion, the passes
// into the viewport (or the depth-of-field target) and depth of field; and the colour histogram
// of the scene rendered off screen.
#include <algorithm>

#include "engine3d/core/error_queue.h"
#include "engine3d/core/light_param_list.h"
#include "engine3d/core/math3d.h"
#include "engine3d/core/quarl_model.h"
#include "engine3d/core/quarl_view.h"
#include "engine3d/core/resource_manager.h"
#include "iface/surface.h"
#include "platform/codepage.h"

namespace murlengine {

namespace {

constexpr int32_t kShadowStage = 5;
constexpr int32_t kLinearFilter = 1;
constexpr int32_t kHistogramFormat = 1;  // four 8-bit channels
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;
constexpr int32_t kDebugShadowOnly = 4;  // debug switch 5: the occlusion alone, no translucency

bool Fail(const char* message) { return ReportError("%s", platform::Sys(message)); }

int32_t FeatureSwitch(const CQuarlModel& model, int32_t key) {
  const auto it = model.m_featureSwitches.find(key);
  return it == model.m_featureSwitches.end() ? 0 : it->second;
}

// A negative index turns into a huge size_t and so also gives 0. With the values {0.5}, index 0
// gives 0.5 and index 1 gives 0.
float ValueAt(const std::vector<float>& values, int32_t index) {
  return size_t(index) < values.size() ? values[size_t(index)] : 0.0f;
}

// A split position past the end of the list takes the last one.
float SplitPosition(const std::vector<float>& positions, int32_t index) {
  // DrawShadowMaps asks for positions i and i + 1, so the upper end can lie past the list. With
  // {10, 50}, index 2 gives 50; an empty list gives 0.
  if (positions.empty()) return 0.0f;
  return size_t(index) < positions.size() ? positions[size_t(index)] : positions.back();
}

}  // namespace

// Draw uses what the last Build left: the camera, the targets and the shadow spheres. The order
// inside follows who reads what: shadow maps and Z-map are rendered first, occlusion is computed
// from the Z-map, and the passes then use the results.
bool CQuarlView::Draw() {
  if (!m_model || !m_graph || !m_graph->IsInitialized()) return true;
  m_graph->SetBlendMode(0);
  m_views->PrepareDraw();
  // The list is a member kept between frames, so it is emptied before the views add this frame's
  // instances. Sorting comes after collecting and before the first pass that walks the list.
  m_drawList.Clear();
  m_views->CollectDrawInstances(m_drawList);
  m_drawList.Sort();
  FillRenderParams();
  if (m_shadowsOn && !DrawShadowMaps()) return Fail("シャドウマップのビルドに失敗しました");
  CRenderConfig& config = m_renderer.GetRenderConfig();
  config.m_renderLevel = m_drawLevel;
  // Bump modes are 0-3; the script's value is stored as set, but a mode past them has no pixel
  // program and would fail every normal-mapped mesh.
  config.m_bumpMode = std::clamp(m_model->m_switch233, 0, 3);
  if (!DrawZMap()) return false;
  // Both conditions are needed, because the occlusion frame can be made on an engine that cannot
  // provide the scene target it reads.
  if (m_ssaoMade && m_sceneTarget.IsCreated()) {
    m_graph->SetDepthTest(false);
    m_graph->SetDepthWrite(false);
    m_graph->SetBlendMode(0);
    if (!m_ssao.Draw(m_graph, m_sceneTarget.GetTexture(), m_model->m_viewport[2],
                     m_model->m_viewport[3], m_model->m_projection, m_model->m_ssaoValues))
      return false;
  }
  // The result is kept so that the render state is reset whether or not the passes succeeded.
  const bool drawn = DrawPasses();
  m_graph->ResetRenderState();
  return drawn;
}

// The parameters are filled anew for every draw. Pointers such as the Z-map texture are borrowed
// from objects that a build may release or replace, so they must not outlive the frame.
void CQuarlView::FillRenderParams() {
  const CQuarlModel& scene = *m_model;
  CRenderParam& render = m_renderer.GetRenderParam();
  render.m_cameraPosition = m_camera.m_position;
  render.m_viewMatrix = m_camera.m_view;
  render.m_nearPlane = scene.m_projection.GetNear();
  render.m_farPlane = scene.m_projection.GetFar();
  render.m_projectionMatrix = m_camera.m_projection;
  // Without a Z-map the texture is null and the size is given as 1 by 1 rather than 0.
  const bool zMap = m_sceneTarget.IsCreated();
  render.m_zMapTexture = zMap ? m_sceneTarget.GetTexture() : nullptr;
  render.m_zMapWidth = zMap ? m_sceneTarget.GetWidth() : 1;
  render.m_zMapHeight = zMap ? m_sceneTarget.GetHeight() : 1;
  render.m_textureFilter = scene.m_value257;
  render.m_renderWidth = scene.m_viewport[2];
  render.m_renderHeight = scene.m_viewport[3];
  render.m_lighting = FeatureSwitch(scene, 1);
  render.m_lightMap = scene.m_value237;
  render.m_specular = scene.m_value236;
  render.m_softEdge = scene.m_value238;
  render.m_softEdgeDistance = scene.m_value214;
  render.m_shaderValue0 = scene.m_value216;
  render.m_shaderValue1 = scene.m_value218;
  for (size_t i = 0; i < 4; ++i) render.m_edgeColor[i] = scene.m_value220[i];
  // The fog mode reaches the shaders only while the separate switch is on; otherwise 0 is passed
  // and the scene's stored mode is left alone.
  render.m_fogMode = scene.m_switch235 != 0 ? scene.m_value206 : 0;
  CLightParamList* lights = scene.GetLightParams();
  render.m_lightParams = lights ? lights->GetSharedValues() : nullptr;
  render.m_shadow = m_shadowsOn;
  render.m_shaderValue2 = scene.m_value190;
  const int32_t debug = scene.m_debugMode.Get(5);
  // Only 1 to 3 are handed to the shaders. The value 4 becomes 0 here because DrawScene acts on it
  // itself.
  render.m_debugMode = debug >= 1 && debug <= 3 ? debug : 0;
}

/* One pass per map the split shadow map holds: it holds one map whatever the scene's split
   count, which is the maps' size level. */
bool CQuarlView::DrawShadowMaps() {
  const CQuarlModel& scene = *m_model;
  CSplitShadowMap& split = m_splitShadowMap;
  // These values are the same for every map, so they are set once. BuildLightMatrix then works
  // from them in the loop, which means they must be in place before it starts.
  split.m_cameraPosition = m_camera.m_position;
  split.m_cameraDirection = m_cameraForward;
  split.m_cameraView = m_camera.m_view;
  split.m_cameraProjection = scene.m_projection;
  const auto& light = scene.m_shadowLightDirection;
  split.m_lightDirection = {light[0], light[1], light[2]};
  for (int32_t i = 0; i < split.GetMapCount(); ++i) {
    // Map i is fitted between positions i and i + 1. With positions {10, 50}, map 0 gets 10 and
    // 50; with only {10}, both ends are 10.
    if (!split.BuildLightMatrix(i, scene.m_value196, m_shadowSpheres,
                                SplitPosition(scene.m_splitPositions, i),
                                SplitPosition(scene.m_splitPositions, i + 1)))
      return false;
    split.m_nearOffset = ValueAt(scene.m_splitValuesA, i);
    if (!split.UpdateMap(i)) return false;
    CShadowMap* map = split.GetMap(i);
    if (!m_views->DrawShadowMaps(&split, m_graph, m_shadowMode)) {
      map->Finish();  // closes the pass the casters left open
      return false;
    }
    // On the normal path a failing Finish fails the draw. On the error path above its result is
    // ignored, as the draw has failed already.
    if (!map->Finish()) return false;
  }
  return true;
}

// No target means that nothing asked for a Z-map, which counts as success.
bool CQuarlView::DrawZMap() {
  if (!m_sceneTarget.IsCreated()) return true;
  bool ok = m_sceneTarget.Begin();
  if (ok) {
    // Pixels that no instance covers keep this white, so every channel reads 1 there.
    m_graph->ClearAll(kOpaqueWhite, 1.0f);
    ok = m_drawList.DrawPass(kPassZMap, &m_renderer, m_graph);
    // End stands on the left of && so that it runs even when the pass failed; the other way round,
    // the target would stay open.
    ok = m_sceneTarget.End() && ok;
  }
  return ok || Fail("インスタンスビューのＺマップ描画に失敗しました");
}

// BuildDofTarget does not look at m_dofEnabled, so the target may exist while the effect is off.
// In that case the scene is drawn straight into the viewport.
bool CQuarlView::WantsDepthOfField() const {
  return m_dofTarget.IsCreated() && FeatureSwitch(*m_model, 2) > 0 && m_model->m_dofEnabled;
}

// The viewport object is created on first use and kept until ReleaseDeviceObjects, while its
// rectangle is set on every call. A negative origin is refused before anything is created or
// begun.
bool CQuarlView::BeginViewport() {
  const auto& v = m_model->m_viewport;
  if (v[0] < 0 || v[1] < 0) return Fail("ビューポートの切り替えに失敗しました");
  if (!m_viewport) m_viewport = m_graph->CreateViewport();
  if (!m_viewport) return Fail("ビューポートの切り替えに失敗しました");
  m_viewport->Set(v[0], v[1], v[2], v[3], 0.0f, 1.0f);
  if (!m_viewport->Begin()) return Fail("ビューポートの切り替えに失敗しました");
  // Set only after Begin succeeded, so that DrawPasses and ReleaseDeviceObjects end exactly the
  // viewports that were opened.
  m_viewportBegun = true;
  return true;
}

// With depth of field the scene goes into an off-screen target first, and the viewport is opened
// only after that target is closed. Without it the viewport is opened at once and DrawScene
// renders into it.
bool CQuarlView::DrawPasses() {
  const bool dofWanted = WantsDepthOfField();
  if (dofWanted) {
    if (!m_dofTarget.Begin()) return false;
    m_graph->ClearAll(kOpaqueBlack, 1.0f);
  } else if (!BeginViewport()) {
    return false;
  }
  bool ok = DrawScene();
  if (dofWanted) {
    // The target is closed even after a failed scene. The viewport is then not opened, so no
    // half-drawn picture is composed into it.
    ok = m_dofTarget.End() && ok;
    if (ok) ok = BeginViewport();
    if (ok && m_dofFrameMade && WantsDepthOfField()) ok = DrawDepthOfField();
  }
  if (m_viewportBegun) {
    // The flag is cleared before End, so a failing End is not repeated by a later release. Its
    // message is reported only if nothing failed earlier, which keeps the first error as the one
    // that counts.
    m_viewportBegun = false;
    if (!m_viewport->End() && ok) ok = Fail("ビューポートの復帰に失敗しました");
  }
  return ok;
}

// The order decides what covers what: background pictures, opaque instances, their edges,
// occlusion, translucent instances, then debug views. Occlusion is composed before the translucent
// passes so that it does not darken them.
bool CQuarlView::DrawScene() {
  const CQuarlModel& scene = *m_model;
  // The pictures are screen quads: they draw with the transformed sprite program.
  if (HasBackPictures() &&
      (!m_graph->SetTransformedSpriteShader(1, false, false, false, 0, kOpaqueWhite) ||
       !m_backCG.Draw(m_graph)))
    return false;
  if (m_shadowsOn) {
    math::Matrix4 lightMatrix;
    m_splitShadowMap.GetLightMatrix(lightMatrix);
    const auto& light = scene.m_shadowLightDirection;
    // The script's direction can have any length, so it is normalised before it goes to the
    // shaders.
    const math::Vector3 direction = Vector3Normalize({light[0], light[1], light[2]});
    m_renderer.GetRenderParam().SetShadowParam(CRenderShadowParam(
        scene.m_shadowValue202, lightMatrix, direction, SplitPosition(scene.m_splitPositions, 0)));
    CShadowMap* map = m_splitShadowMap.GetMap(0);
    // The opaque pass samples the blurred shadow picture, so it has to be bound before that pass.
    // If there is no map, the stage is left as it is.
    IRenderTexture* blurred = map ? map->GetBlurBuffer().GetSecondTarget().GetTexture() : nullptr;
    if (blurred) blurred->SetToStage(kShadowStage, kLinearFilter, 0, true);
  }
  if (!m_drawList.DrawPass(kPassOpaque, &m_renderer, m_graph))
    return Fail("非アルファインスタンス描画に失敗しました");
  if (FeatureSwitch(scene, 0) > 0) {
    CRenderParam& render = m_renderer.GetRenderParam();
    m_graph->SetRasterizerState(1);
    render.m_edgePass = true;
    const bool edged = m_drawList.DrawPass(kPassEdge, &m_renderer, m_graph);
    // Both the edge flag and the rasterizer state are put back before the result is tested, so a
    // failed edge pass does not affect later drawing.
    render.m_edgePass = false;
    m_graph->SetRasterizerState(2);
    if (!edged) return Fail("エッジ描画に失敗しました");
  }
  // The renderer's shader is ended here because the occlusion is composed directly on the graph
  // engine, outside the renderer.
  m_renderer.EndShader();
  const int32_t debug = scene.m_debugMode.Get(5);
  if (m_ssaoMade && m_sceneTarget.IsCreated()) {
    const auto& v = scene.m_ssaoValues;
    // The mask keeps the lower 24 bits, so 0xFF336699 would become 0x00336699. Values missing from
    // the list count as 0, which gives black.
    const uint32_t colour =
        ColorToARGB(ValueAt(v, 0), ValueAt(v, 1), ValueAt(v, 2), 0.0f) & 0x00FFFFFFu;
    if (!m_ssao.Compose(m_graph, colour, debug == kDebugShadowOnly)) return false;
  }
  // With debug value 4 the translucent passes are left out even when there is no occlusion to
  // show.
  if (debug != kDebugShadowOnly && !DrawTranslucent()) return false;
  if (scene.m_debugMode.Get(4) > 0) {
    for (int32_t i = 0; i < m_splitShadowMap.GetMapCount(); ++i)
      if (!m_splitShadowMap.GetMap(i)->DrawDebugView(m_graph))
        return Fail("シャドウマップのデバッグ表示に失敗しました");
  }
  if (scene.m_debugMode.Get(1) != 0 && !m_debugLines.Draw(kPassLines, &m_renderer, m_graph))
    return false;
  m_renderer.EndShader();
  return true;
}

// One picture with a device texture is enough. Without any, DrawScene leaves out both the sprite
// shader and the picture draw.
bool CQuarlView::HasBackPictures() const {
  for (size_t i = 0; i < m_model->m_backCG.GetCount(); ++i)
    if (m_backCG.GetDeviceTexture(i)) return true;
  return false;
}

bool CQuarlView::DrawTranslucent() {
  // With colour writes off, the prepass can change only depth. They are switched on again before
  // its result is tested, since a failure would otherwise leave later drawing invisible.
  m_graph->SetColorWrite(false);
  const bool prepass = m_drawList.DrawPass(kPassDepthPrepass, &m_renderer, m_graph);
  m_graph->SetColorWrite(true);
  return prepass && m_drawList.DrawPass(kPassTranslucent, &m_renderer, m_graph) &&
         m_drawList.DrawPass(kPassAdditive, &m_renderer, m_graph) &&
         m_drawList.DrawPass(kPassLines, &m_renderer, m_graph);
}

bool CQuarlView::DrawDepthOfField() {
  const CQuarlModel& scene = *m_model;
  ITexture* zMap = m_sceneTarget.IsCreated() ? m_sceneTarget.GetTexture() : nullptr;
  // The third value is scaled by a thousandth, so 500 arrives as 0.5. The Z-map may be null here,
  // and the frame is then drawn without it.
  return m_dofFrame.Draw(m_dofTarget.GetTexture(), zMap, m_graph, scene.m_projection.GetFar(),
                         scene.m_dofValues[0], scene.m_dofValues[1], scene.m_dofValues[2] * 0.001f);
}

/* ===== colour histogram ===== */

bool CQuarlView::GetColourHistogram(std::array<int32_t, 256>& table) {
  if (!m_model || !m_resources || !m_graph) return false;
  // Building with 0 ms brings the view up to date without moving animations on, so taking a
  // histogram does not disturb the scene's timing.
  if (!Build(0)) return false;
  const int32_t width = m_model->m_viewport[2];
  const int32_t height = m_model->m_viewport[3];
  CRenderTarget target;
  if (!target.Create(width, height, kHistogramFormat, 0, true, m_graph)) return false;
  if (!m_graph->SetBackBufferTarget() || !target.Begin()) return false;
  m_graph->ClearAll(kOpaqueBlack, 1.0f);
  const bool drawn = Draw();
  // End comes first in the condition so that the target is closed even when drawing failed.
  if (!target.End() || !drawn) return false;
  ISurface* surface = m_resources->CreateSurface(width, height);
  if (!surface) return false;
  const bool copied = target.GetTexture()->CopyToSurface(surface);
  if (copied) {
    for (int32_t y = 0; y < height; ++y) {
      // The address is asked for on every row because rows need not follow each other without a
      // gap in memory.
      const uint8_t* pixel = surface->GetPixelAddress(0, y);
      for (int32_t x = 0; x < width; ++x, pixel += 4) {
        // The three channels share one table and the fourth byte is skipped. A pixel with bytes
        // 10, 20, 10 adds 2 to entry 10 and 1 to entry 20, and a 640 by 480 view adds 921600
        // counts in all.
        ++table[pixel[0]];
        ++table[pixel[1]];
        ++table[pixel[2]];
      }
    }
  }
  // The surface is released whether or not the copy worked; after a failed copy the table is
  // unchanged and the answer is false.
  surface->Release();
  return copied;
}

}  // namespace murlengine
