// CGUIScene: the frame of a scene and its saved record.
#include "parts/core/gui_scene.h"

#include "iface/component_registry.h"
#include "iface/graph_engine.h"
#include "parts/core/gui_component.h"

namespace partsengine {

namespace {

void WriteInts(fileimage::CFileImageMaker& out, const std::vector<int32_t>& values) {
  out.WriteInt(static_cast<int32_t>(values.size()));
  for (int32_t value : values) out.WriteInt(value);
}

bool ReadInts(fileimage::CFileImageAnalyser& in, std::vector<int32_t>& values) {
  int32_t count = 0;
  if (!in.ReadInt(count)) return false;
  if (count > 0 && static_cast<uint64_t>(count) > in.GetRemaining() / 4) return false;
  for (int32_t i = 0; i < count; ++i) {
    int32_t value = 0;
    if (!in.ReadInt(value)) return false;
    values.push_back(value);
  }
  return true;
}

// Pictures only the deleted parts held are dropped before the new parts load theirs.
void PurgeUnusedTextures() {
  RefPtr<IGraphEngine> engine = Lookup<IGraphEngine>(GetMainSystem());
  if (engine) engine->PurgeUnused();
}

}  // namespace

CGUIScene::CGUIScene(CActivityEngine* activities, CSoundManager* sounds, CLLPartsFactory* factory)
    : m_activities(activities),
      m_stack(&m_messages, factory),
      m_activityEngine(activities),
      m_soundManager(sounds) {}

CGUIScene::~CGUIScene() { DropAllParts(); }

void CGUIScene::DropAllParts() {
  m_stack.Clear();
  m_messages.DeleteAllAndClear();
}

void CGUIScene::DeleteAllParts() {
  m_stack.ClearToDefault();
  m_messages.DeleteAllAndClear();
}

void CGUIScene::Update(int32_t elapsedMs, bool skipping, bool messageWindowShown,
                       int32_t& zCounter) {
  if (m_motionPlaying) {
    m_stack.UpdateWithMotion(elapsedMs, skipping, m_motionStep, m_motionSkip, messageWindowShown,
                             zCounter);
    AdvanceMotion();
  } else {
    m_stack.Update(elapsedMs, skipping, messageWindowShown, zCounter);
  }
  m_messages.Flush();
}

bool CGUIScene::SaveBinary(fileimage::CFileImageMaker& out, bool marked) {
  out.WriteBool(m_motionPlaying);
  out.WriteInt(m_motionClock);
  out.WriteInt(m_motionEnd);
  m_shakeX.WriteBinary(out);
  m_shakeY.WriteBinary(out);
  m_sounds.WriteBinary(out);
  WriteInts(out, m_savedPlaying);
  WriteInts(out, m_savedClocks);
  WriteInts(out, m_savedEnds);
  if (!m_stack.WriteBinary(out, marked)) return false;
  m_messages.WriteBinary(out);
  return m_activities.WriteNames(out);
}

bool CGUIScene::LoadBinary(int32_t version, fileimage::CFileImageAnalyser& in) {
  m_stack.Clear();
  m_messages.DeleteAllAndClear();
  m_savedPlaying.clear(), m_savedClocks.clear(), m_savedEnds.clear();
  m_motionPlaying = false;
  PurgeUnusedTextures();
  // Whatever fails below, the stack must be usable for the next frame.
  if (!in.ReadBool(m_motionPlaying) || !in.ReadInt(m_motionClock) || !in.ReadInt(m_motionEnd) ||
      !m_shakeX.ReadBinary(in) || !m_shakeY.ReadBinary(in) || !m_sounds.ReadBinary(in, version) ||
      (version >= 7 && !ReadInts(in, m_savedPlaying)) || !ReadInts(in, m_savedClocks) ||
      !ReadInts(in, m_savedEnds)) {
    fileimage::CFileImageAnalyser empty(nullptr, 0);
    m_stack.ReadBinary(version, empty);
    return false;
  }
  if (m_motionPlaying) m_motionSounds.Rebuild(m_motionClock, m_sounds);
  if (!m_stack.ReadBinary(version, in)) return false;
  if (!m_messages.ReadBinary(version, in)) return false;
  return m_activities.ReadNames(in);
}

const std::string& CGUIScene::GetMessageString(int32_t index) const {
  const CGUIMessage* message = m_messages.GetFirst();
  return message ? message->GetArgString(index) : m_emptyText;
}

int32_t CGUIScene::GetPartsTag(int32_t number) {
  CGUIComponent* component = m_stack.GetList().FindBlock(number) ? GetComponent(number) : nullptr;
  return component ? component->GetModel().m_tag : -1;
}

CGUIComponent* CGUIScene::GetComponent(int32_t number) { return m_stack.GetList().Get(number); }

bool CGUIScene::SaveParts(int32_t number, fileimage::CFileImageMaker& out) {
  CGUIComponent* component = m_stack.GetList().Get(number);
  return component && component->WriteBinary(out);
}

/* A part's own state moves the part as SetParent does: it leaves its parent's list and joins the
 * stored parent's, when that part exists (else it stays where it is). It keeps its own children,
 * the parts that name it as their parent, whatever list the state holds. A stored parent that
 * would close a loop refuses the whole state: the record is read ahead on its own, so nothing is
 * applied and the answer and the line say so. */
bool CGUIScene::LoadParts(int32_t number, int32_t version, fileimage::CFileImageAnalyser& in) {
  CGUIComponentList& list = m_stack.GetList();
  CGUIComponent* component = list.Get(number);
  if (!component) return false;
  CGUIModel stored;
  fileimage::CFileImageAnalyser ahead(in.GetPosition(), size_t(in.GetEnd() - in.GetPosition()));
  if (!stored.ReadBinary(version, ahead)) return false;
  CGUIComponent* parent = stored.m_parent > 0 ? list.Find(stored.m_parent) : nullptr;
  const bool moves = parent && parent != component->FindParent();
  if (moves && parent->GetTreeUnit().ClosesCycle(component)) {
    // Named as a load's parent loop is, with the stored parent in place for the walk alone.
    CGUIModel& model = component->GetModel();
    const int32_t kept = model.m_parent;
    model.m_parent = stored.m_parent;
    list.TellParentLoop({component});
    model.m_parent = kept;
    return false;
  }
  if (!component->ReadBinary(version, in, true)) return false;
  if (moves && parent->GetTreeUnit().AddChild(number)) parent->GetModel().AppendChild(number);
  return true;
}

}  // namespace partsengine
