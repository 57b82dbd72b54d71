// The saved-state records of the component list, a controller and the controller stack.
#include <cstdio>

#include "parts/core/gui_component.h"
#include "parts/core/gui_controller.h"
#include "parts/core/gui_view.h"

namespace partsengine {

/* ===== component list ===== */

bool CGUIComponentList::WriteBinary(fileimage::CFileImageMaker& out, bool marked) {
  if (!m_clippers.WriteBinary(out)) return false;
  std::vector<int32_t> numbers;
  CollectNumbers(numbers);
  // The count covers skipped entries too, since each still writes its flag: three parts of which
  // the second is unmarked give, in a marked save, a count of 3 and the flags 1, 0, 1.
  out.WriteInt(static_cast<int32_t>(numbers.size()));
  for (int32_t number : numbers) {
    CGUIComponent* component = Find(number);
    // An unmarked save treats every number as present, so a number without a component fails the
    // save below. A marked save writes a 0 for it and goes on.
    const bool present = !marked || (component && component->GetModel().m_saveFlag);
    out.WriteInt(present ? 1 : 0);
    if (!present) continue;
    out.WriteInt(number);
    if (!component || !component->WriteBinary(out)) return false;
  }
  return true;
}

bool CGUIComponentList::ReadBinary(int32_t version, fileimage::CFileImageAnalyser& in) {
  DeleteAll();
  if (!m_clippers.ReadBinary(in)) return false;
  int32_t count = 0;
  if (!in.ReadInt(count)) return false;
  // Each entry takes at least its present flag.
  if (count > 0 && static_cast<uint64_t>(count) > in.GetRemaining() / 4) return false;
  // Gathered in file order for the passes after the loop, which need the whole set to be read.
  std::vector<CGUIComponent*> read;
  for (int32_t i = 0; i < count; ++i) {
    int32_t present = 0, number = 0;
    if (!in.ReadInt(present)) return false;
    // An absent entry consists of its flag alone, so the next flag follows directly.
    if (present == 0) continue;
    if (!in.ReadInt(number)) return false;
    CGUIComponent* component = Get(number);
    if (!component || !component->ReadBinary(version, in, false)) return false;
    read.push_back(component);
  }
  if (TellParentLoop(read)) return false;
  // Radio button boxes rebuild their looks once every part exists.
  std::vector<int32_t> numbers;
  // From here on the parts go by number: should an OnUpdate delete one of them, Find no longer
  // gives it and the loop passes over it, where a kept pointer would dangle.
  for (CGUIComponent* component : read) numbers.push_back(component->GetNumber());
  for (int32_t number : numbers) {
    CGUIComponent* component = Find(number);
    CGUIView* view = component ? component->GetView() : nullptr;
    if (view && view->GetViewType() == 9)
      if (auto* update = dynamic_cast<IUpdateEvent*>(view)) update->OnUpdate();
  }
  return true;
}

/* ===== controller ===== */

bool CGUIController::WriteBinary(fileimage::CFileImageMaker& out) const {
  out.WriteInt(m_inputRoot ? m_inputRoot->GetNumber() : 0);
  out.WriteInt(m_mainRoot ? m_mainRoot->GetNumber() : 0);
  m_input.WriteState(out);
  return true;
}

bool CGUIController::ReadBinary(fileimage::CFileImageAnalyser& in, CPassedOverChildren& passed) {
  // WriteBinary puts two root numbers before this state. ReadRecord has already taken them,
  // because it needs them to make the controller this is called on.
  if (!m_input.ReadState(in)) return false;
  // The result of relinking is only gathered here; the stack's ReadBinary tells it once the whole
  // record is done, even if a later controller fails.
  if (m_mainRoot) passed.Add(m_mainRoot->GetTreeUnit().RelinkTree());
  return true;
}

/* ===== controller stack ===== */

bool CGUIControllerStack::WriteBinary(fileimage::CFileImageMaker& out, bool marked) {
  out.WriteString(m_clickSoundName);
  // The parts come before the controllers, whose records name their roots only by part number.
  if (!m_list.WriteBinary(out, marked)) return false;
  // A 0 stands for no current root; on loading, it leaves m_current as the pushes set it.
  CGUIComponent* currentRoot = m_current ? m_current->GetMainRoot() : nullptr;
  out.WriteInt(currentRoot ? currentRoot->GetNumber() : 0);
  if (!m_default || !m_default->WriteBinary(out)) return false;
  out.WriteInt(static_cast<int32_t>(m_controllers.size()));
  for (CGUIController* controller : m_controllers)
    if (!controller->WriteBinary(out)) return false;
  return true;
}

bool CGUIControllerStack::ReadBinary(int32_t version, fileimage::CFileImageAnalyser& in) {
  CPassedOverChildren passed;
  const bool read = ReadRecord(version, in, passed);
  passed.Tell();
  if (!read) {
    // A load that failed part-way leaves a usable stack: empty, with a default controller and
    // the list attached.
    Clear();
    m_default = MakeDefault();
  }
  // ReadRecord leaves the list detached whether it succeeds or fails, so both paths attach it
  // again here.
  m_list.SetControllerStack(this);
  return read;
}

bool CGUIControllerStack::ReadRecord(int32_t version, fileimage::CFileImageAnalyser& in,
                                     CPassedOverChildren& passed) {
  Clear();
  // A list tells its attached stack about new parts. It is detached so that parts created while
  // reading do not reach a stack whose controllers are not built yet.
  m_list.SetControllerStack(nullptr);
  if (version < 3) {
    int32_t sound = 0;
    if (!in.ReadInt(sound)) return false;
    char text[16];
    // Before version 3 the click sound is stored as a number, which becomes a name of at least
    // five digits: 42 turns into "00042". The longest int takes 11 characters and the terminator,
    // so the buffer holds any value.
    std::snprintf(text, sizeof text, "%05d", sound);
    m_clickSoundName = text;
  } else if (!in.ReadString(m_clickSoundName)) {
    return false;
  }
  if (!m_list.ReadBinary(version, in)) return false;
  int32_t currentRoot = 0, inputRoot = 0, mainRoot = 0;
  if (!in.ReadInt(currentRoot) || !in.ReadInt(inputRoot) || !in.ReadInt(mainRoot)) return false;
  m_default = MakeController(inputRoot, mainRoot);
  // Repeated so that the list is detached during the controller's read, whatever MakeController
  // did; the loop below does the same after each push.
  m_list.SetControllerStack(nullptr);
  if (!m_default->ReadBinary(in, passed)) {
    delete m_default;
    // Set to null so that the Clear after a failed read does not meet the deleted controller.
    m_default = nullptr;
    return false;
  }
  int32_t count = 0;
  // A scene saved before its first push holds no controller: that reads back as such.
  if (!in.ReadInt(count) || count < 0) return false;
  // A count that the remaining bytes cannot hold at 18 each is refused before anything is pushed:
  // with 1799 bytes left, 99 passes and 100 does not.
  if (static_cast<uint64_t>(count) > in.GetRemaining() / 18) return false;
  for (int32_t i = 0; i < count; ++i) {
    if (!in.ReadInt(inputRoot) || !in.ReadInt(mainRoot)) return false;
    // A push that adds nothing shows only in the size. Reading on after one would put this
    // record's state into whichever controller was current before.
    const size_t before = m_controllers.size();
    PushController(inputRoot, mainRoot, -1);
    m_list.SetControllerStack(nullptr);
    if (m_controllers.size() == before || !m_current->ReadBinary(in, passed)) return false;
  }
  // Applied after the last push, because the pushes move m_current along.
  if (currentRoot != 0) m_current = FindController(currentRoot);
  return true;
}

}  // namespace partsengine
