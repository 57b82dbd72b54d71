// CGUIController: one controller's frame: sort, input, focus, the tree's update, draw order.
#include "parts/core/gui_controller.h"

#include <algorithm>
#include <iterator>

#include "parts/core/gui_component.h"
#include "parts/core/gui_view.h"
#include "parts/core/ll_parts.h"
#include "parts/core/parts_controller.h"
#include "parts/core/walk_scratch.h"
#include "parts/gui/control_frame.h"
#include "parts/gui/parts_view.h"

namespace partsengine {

namespace {

// Only a mark that is set is written: an idle part's model stays unwritten.
void ClearChangedMarks(CGUIComponent& part) {
  CGUIModel& model = part.GetModel();
  if (model.m_changed) model.m_changed = false;
  if (CGUIView* view = part.GetView()) view->ClearChanged();
}

}  // namespace

CGUIController::CGUIController(CGUIComponent* inputRoot, CGUIComponent* mainRoot,
                               CGUIComponentList* list, IEventObserver* observer)
    : m_mainRoot(mainRoot), m_list(list), m_inputRoot(inputRoot) {
  m_input.BindRoot(inputRoot);
  if (observer) m_input.GetSubject().AddObserver(observer);
  for (CGUIComponent* root : {m_inputRoot, m_mainRoot}) {
    if (!root) continue;
    root->AddRef();
    root->SetController(this);
  }
}

CGUIController::~CGUIController() {
  if (m_list && m_mainRoot) {
    std::vector<int32_t> numbers;
    m_mainRoot->CollectDescendantNumbers(numbers);
    m_list->DeleteNumbers(numbers);
  }
  m_sorted.clear();
  m_input.BindRoot(nullptr);
  for (CGUIComponent* root : {m_mainRoot, m_inputRoot}) {
    if (!root) continue;
    // Unlocked first: the list refuses nothing, but the root must not point back here once the
    // controller is gone.
    root->SetController(nullptr);
    if (m_list) m_list->Delete(root->GetNumber());
    root->Release();
  }
}

CGUIComponent* CGUIController::GetFocusedComponent() const {
  return m_list && m_focusedNumber > 0 ? m_list->Find(m_focusedNumber) : nullptr;
}

void CGUIController::SetFocusedComponent(CGUIComponent* component) {
  m_focusedNumber = component ? component->GetNumber() : 0;
}

void CGUIController::CollectSorted() {
  m_sorted.clear();
  m_collected.clear();
  m_copies.clear();
  if (m_mainRoot) m_mainRoot->CollectZSortData(m_collected, &m_copies);
  const size_t count = m_collected.size();
  auto before = [this](uint32_t a, uint32_t b) {
    const SortKey& first = m_keys[a];
    const SortKey& second = m_keys[b];
    if (first.z != second.z) return first.z < second.z;
    if (first.y != second.y) return first.y < second.y;
    if (first.x != second.x) return first.x < second.x;
    return a < b;
  };
  auto keyOf = [this](size_t position) {
    const CZSortData& data = m_copies[position];
    return SortKey{data.m_z, data.m_y, data.m_x};
  };
  if (count != m_keys.size()) {
    // Sized here, so the frames that follow with as many parts allocate nothing.
    m_keys.resize(count);
    m_order.resize(count);
    m_isMoved.resize(count);
    m_zRecords.resize(count);
    m_notes.resize(count);
    m_kept.reserve(count);
    m_moved.reserve(count);
    for (size_t i = 0; i < count; ++i) m_keys[i] = keyOf(i), m_order[i] = uint32_t(i);
    std::sort(m_order.begin(), m_order.end(), before);
  } else {
    // The positions whose key stayed keep their order among themselves; the moved ones are
    // sorted apart and merged in.
    m_moved.clear();
    std::fill(m_isMoved.begin(), m_isMoved.end(), 0);
    for (size_t i = 0; i < count; ++i) {
      const SortKey key = keyOf(i);
      if (key == m_keys[i]) continue;
      m_keys[i] = key;
      m_moved.push_back(uint32_t(i));
      m_isMoved[i] = 1;
    }
    if (!m_moved.empty()) {
      m_kept.clear();
      for (uint32_t position : m_order)
        if (!m_isMoved[position]) m_kept.push_back(position);
      std::sort(m_moved.begin(), m_moved.end(), before);
      m_order.clear();
      std::merge(m_kept.begin(), m_kept.end(), m_moved.begin(), m_moved.end(),
                 std::back_inserter(m_order), before);
    }
  }
  m_deletionsAtSort = m_list ? m_list->GetDeletionCount() : 0;
}

// From the positions' own lists: the parts themselves are not met again in sorted order.
void CGUIController::ListSorted() {
  m_sorted.clear();
  for (uint32_t position : m_order) m_sorted.push_back(m_collected[position]);
}

void CGUIController::RouteInput(int32_t elapsedMs, bool messageWindowShown,
                                const std::string& clickSoundName) {
  if (m_inputRoot) {
    CGUIModel& model = m_inputRoot->GetModel();
    if (model.m_soundNames[3] != clickSoundName) {
      model.m_soundNames[3] = clickSoundName;
      model.m_changed = true;
    }
    // The click below may play it before the root's view passes the name on.
    if (CLLParts* parts = m_inputRoot->GetLLParts()) parts->SetSoundName(clickSoundName, 3);
  }
  // Only input that is on reads the parts in draw order.
  if (m_input.IsEnabled()) ListSorted();
  m_input.Update(elapsedMs, messageWindowShown, m_sorted);
}

// Input moves parts and changes their focus but never relinks them: unless a part went, the
// pre-order collected for the sort is still the tree's.
CGUIComponent* CGUIController::FindFocused() {
  if (!m_mainRoot) return nullptr;
  if (!m_list || m_list->GetDeletionCount() != m_deletionsAtSort)
    return m_mainRoot->FindFocusedInTree();
  // A plain view is asked without a virtual call: that would read one more line of its object.
  auto focused = [](CGUIComponent* part) {
    if (!part) return false;
    if (CGUIPartsView* plain = part->GetPlainView()) return plain->IsFocused();
    return part->GetView() && part->GetView()->IsFocused();
  };
  FocusSearch& last = m_focusSearch;
  const uint64_t focusChanges = CPartsController::GetFocusChangeCount();
  if (last.valid && last.focusChanges == focusChanges && last.deletions == m_deletionsAtSort &&
      m_focusSearchParts == m_collected)
    return last.focused;
  // A view that is neither plain nor a control may answer otherwise without telling anyone.
  auto counted = [](CGUIComponent* part) {
    CGUIView* view = part ? part->GetView() : nullptr;
    return !view || part->GetPlainView() || dynamic_cast<CGUIControlView*>(view);
  };
  last = {true, focusChanges, m_deletionsAtSort, nullptr};
  for (const CZSortData& data : m_copies) {
    if (!last.focused && focused(data.m_component)) last.focused = data.m_component;
    if (!counted(data.m_component)) last.valid = false;
  }
  if (focused(m_mainRoot)) last.focused = m_mainRoot;
  if (!counted(m_mainRoot)) last.valid = false;
  m_focusSearchParts = m_collected;
  return last.focused;
}

void CGUIController::FinishFrame(int32_t elapsedMs, bool skipping, bool messageWindowShown,
                                 int32_t& zCounter) {
  CGUIComponent* focused = FindFocused();
  CGUIComponent* old = GetFocusedComponent();
  if (focused != old) {
    // The old part hears of the loss before the new one of the gain.
    if (old) {
      old->GetSubject().NotifyDeactivated(nullptr);
      if (CGUIView* view = old->GetView()) view->OnFocusOut();
    }
    if (focused) {
      focused->GetSubject().NotifyActivated(nullptr);
      if (CGUIView* view = focused->GetView()) view->OnFocusIn();
    }
    SetFocusedComponent(focused);
  }
  ++m_updates;
  m_noteCursor = 0;
  m_othersUntouched = true;
  const uint64_t writes = CLLParts::GetFrameStateWrites();
  if (m_mainRoot) m_mainRoot->Update(elapsedMs, skipping, messageWindowShown, &NoteUpdated, this);
  m_notesHold = writes == CLLParts::GetFrameStateWrites();
  if (!m_list || m_list->GetDeletionCount() == m_deletionsAtSort) {
    GiveDrawOrder(zCounter);
  } else {
    // The tree's update deleted parts: each is looked up again by its number.
    for (uint32_t position : m_order) {
      CGUIComponent* part = m_list->Find(m_copies[position].m_number);
      if (!part) continue;
      CGUIModel& model = part->GetModel();
      CGUIView* view = part->GetView();
      if (view && model.m_show && model.m_alpha != 0) view->AssignZ(zCounter);
      ClearChangedMarks(*part);
    }
  }
  m_sorted.clear();
  // The roots are no descendants of themselves: a root left marked would re-apply every part
  // below it every frame.
  for (CGUIComponent* root : {m_mainRoot, m_inputRoot})
    if (root) ClearChangedMarks(*root);
}

/* The parts are met in pre-order, the order they lie in memory, not in the sorted order, which
 * jumps between them: there each one's marks are cleared and what it needs for its draw numbers
 * is noted. Giving z reads no changed mark and a part's numbers are its own (a control's are its
 * internal parts', outside the tree), so clearing every part before any is given its numbers is
 * the same as clearing each after its own. The sorted walk then reads only the notes, and meets a
 * part again only to give it new numbers. */
void CGUIController::GiveDrawOrder(int32_t& zCounter) {
  for (size_t i = 0; i < m_copies.size(); ++i) {
    CGUIComponent* part = m_copies[i].m_component;
    ZRecord& record = m_zRecords[i];
    record.need = ZNeed::kNone;
    if (!part) continue;
    const UpdateNote& note = m_notes[i];
    const bool noted = m_notesHold && note.update == m_updates;
    CGUIModel& model = part->GetModel();
    const bool modelNoted = noted && m_othersUntouched && !note.modelChanged;
    if (!modelNoted && model.m_changed) model.m_changed = false;
    if (noted) {
      // The part's view is not met again unless a mark is to be cleared or numbers given.
      if (!note.hasView) continue;
      const bool drawn = modelNoted ? note.drawn : model.m_show && model.m_alpha != 0;
      if (note.changed) {
        if (note.plain)
          part->GetLLParts()->ClearChanged();
        else
          part->GetView()->ClearChanged();
      }
      if (drawn && !note.zStale) {
        record = {note.zStart, note.zSpan, ZNeed::kKept};
        continue;
      }
      if (drawn) record.need = ZNeed::kGive;
      continue;
    }
    CGUIView* view = part->GetView();
    if (!view) continue;
    const bool drawn = model.m_show && model.m_alpha != 0;
    if (CLLParts* parts = part->GetLLParts()) {
      parts->ClearChanged();
      if (drawn && !parts->IsZStale()) {
        record = {parts->GetZStart(), parts->GetZSpan(), ZNeed::kKept};
        continue;
      }
    } else {
      view->ClearChanged();
    }
    if (drawn) record.need = ZNeed::kGive;
  }
  for (uint32_t position : m_order) {
    const ZRecord& record = m_zRecords[position];
    if (record.need == ZNeed::kNone) continue;
    if (record.need == ZNeed::kKept && record.start == zCounter) {
      zCounter += record.span;
      continue;
    }
    m_copies[position].m_component->GetView()->AssignZ(zCounter);
  }
}

void CGUIController::NoteUpdated(void* controller, CGUIComponent& part) {
  auto& self = *static_cast<CGUIController*>(controller);
  if (!part.GetPlainView() && part.GetView() && !part.GetView()->UpdatesItselfOnly())
    self.m_othersUntouched = false;
  // The update meets the sorted parts in their collected order, the root first.
  const size_t position = self.m_noteCursor;
  if (position >= self.m_copies.size() || self.m_copies[position].m_component != &part) return;
  ++self.m_noteCursor;
  UpdateNote& note = self.m_notes[position];
  note.update = self.m_updates;
  const CGUIModel& model = part.GetModel();
  note.modelChanged = model.m_changed;
  note.drawn = model.m_show && model.m_alpha != 0;
  note.hasView = part.GetView() != nullptr;
  const CLLParts* parts = part.GetLLParts();
  note.plain = parts != nullptr;
  if (parts) {
    note.changed = parts->IsChanged(), note.zStale = parts->IsZStale();
    note.zStart = parts->GetZStart(), note.zSpan = parts->GetZSpan();
  } else {
    // Another view: its marks and numbers as it answers for them.
    CGUIView* view = part.GetView();
    const CGUIView::FrameEndNote end = view ? view->GetFrameEndNote() : CGUIView::FrameEndNote();
    note.changed = end.clears, note.zStale = !end.zKept;
    note.zStart = end.zStart, note.zSpan = end.zSpan;
  }
}

void CGUIController::Update(int32_t elapsedMs, bool skipping, bool messageWindowShown, bool current,
                            int32_t& zCounter, const std::string& clickSoundName) {
  CollectSorted();
  if (current) RouteInput(elapsedMs, messageWindowShown, clickSoundName);
  FinishFrame(elapsedMs, skipping, messageWindowShown, zCounter);
}

void CGUIController::UpdateWithMotion(int32_t elapsedMs, bool skipping, int32_t stepMs,
                                      bool motionSkipping, bool messageWindowShown, bool current,
                                      int32_t& zCounter, const std::string& clickSoundName) {
  CollectSorted();
  if (current) RouteInput(elapsedMs, messageWindowShown, clickSoundName);
  if (m_mainRoot) m_mainRoot->ApplyMotionToDescendants(stepMs, motionSkipping);
  FinishFrame(elapsedMs, skipping, messageWindowShown, zCounter);
}

int32_t CGUIController::GetFocusedNumber() {
  CollectSorted();
  ListSorted();
  int32_t number = 0;
  for (CZSortData* data : m_sorted) {
    CGUIComponent* part = data->m_component;
    if (part && part->GetView() && part->GetView()->IsFocused()) {
      number = part->GetNumber();
      break;
    }
  }
  m_sorted.clear();
  return number;
}

}  // namespace partsengine
