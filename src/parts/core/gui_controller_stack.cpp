// CGUIControllerStack: the numbering space of a scene and its layers of controllers.
#include <algorithm>

#include "parts/core/gui_component.h"
#include "parts/core/gui_controller.h"
#include "platform/codepage.h"
#include "platform/debug_output.h"

namespace partsengine {

void ReportLockedPart(int32_t number) {
  DebugPrint(
      platform::Sys(
          "パーツアクセスをブロックしました【%d】\n  このパーツはシステムでロックしています\n"),
      number);
}

// The default controller is held in m_default alone and is not in m_controllers, so GetCount, the
// indices and the pushes leave it out.
CGUIControllerStack::CGUIControllerStack(IEventObserver* observer, CLLPartsFactory* factory)
    : m_list(observer, factory), m_observer(observer) {
  m_list.SetControllerStack(this);
  m_default = MakeDefault();
}

// Clear has to run here, while m_list still exists: each controller's destructor deletes its parts
// and roots through that list.
CGUIControllerStack::~CGUIControllerStack() { Clear(); }

// The main root takes the first number, although MakeController expects the input root first.
CGUIController* CGUIControllerStack::MakeDefault() {
  const int32_t mainRoot = m_list.GetAutomaticNumbers().Allocate();
  const int32_t inputRoot = m_list.GetAutomaticNumbers().Allocate();
  return MakeController(inputRoot, mainRoot);
}

CGUIController* CGUIControllerStack::MakeController(int32_t inputRoot, int32_t mainRoot) {
  // Roots are made outside every tree: no block may tell the stack about them.
  m_list.SetControllerStack(nullptr);
  CGUIComponent* input = m_list.Get(inputRoot);
  CGUIComponent* main = m_list.Get(mainRoot);
  auto* controller = new CGUIController(input, main, &m_list, m_observer);
  // From here on new parts are announced to the stack again, so OnComponentCreated can hang them
  // under a root.
  m_list.SetControllerStack(this);
  return controller;
}

// A full stack ignores the push silently. A negative index means just above the current
// controller: with three controllers and the current one at 1, -1 becomes 2 and the new one goes
// between the second and third. An index past the end appends. The new controller becomes current
// wherever it lands.
void CGUIControllerStack::PushController(int32_t inputRoot, int32_t mainRoot, int32_t index) {
  if (m_controllers.size() >= kMaxControllers) return;
  CGUIController* controller = MakeController(inputRoot, mainRoot);
  // EnableInput reaches only the controllers that exist when it is called, so one pushed while
  // input is on is enabled here.
  if (m_inputNesting >= 1) controller->GetInput().Enable();
  if (index < 0) index = CurrentIndex() + 1;
  if (static_cast<size_t>(index) < m_controllers.size())
    m_controllers.insert(m_controllers.begin() + index, controller);
  else
    m_controllers.push_back(controller);
  m_current = controller;
}

void CGUIControllerStack::PushAutomatic() {
  const int32_t mainRoot = m_list.GetAutomaticNumbers().Allocate();
  const int32_t inputRoot = m_list.GetAutomaticNumbers().Allocate();
  PushController(inputRoot, mainRoot, 0);
}

// The last remaining controller is never removed, and tags then comes back empty. A negative index
// means the current controller, one past the end the topmost.
void CGUIControllerStack::RemoveController(std::vector<int32_t>& tags, int32_t index) {
  tags.clear();
  const int32_t count = static_cast<int32_t>(m_controllers.size());
  if (count <= 1) return;
  if (index < 0) index = CurrentIndex();
  if (index >= count) index = count - 1;
  CGUIController* controller = m_controllers[index];
  // Collected before the delete below, because the controller's destructor deletes the parts of
  // its tree.
  if (CGUIComponent* root = controller->GetMainRoot()) root->CollectDescendantTags(tags);
  m_controllers.erase(m_controllers.begin() + index);
  const bool wasCurrent = controller == m_current;
  delete controller;
  if (!wasCurrent) return;
  // The controller beneath takes over: removing index 2 makes 1 current. Removing index 0 keeps 0,
  // which is now the controller that stood above it.
  const int32_t below = std::max(index - 1, 0);
  m_current = static_cast<size_t>(below) < m_controllers.size() ? m_controllers[below] : nullptr;
}

// Without a current controller, or when the current one is the default and so not in the stack,
// the top index is answered. An empty stack gives -1, which PushController turns into 0.
int32_t CGUIControllerStack::CurrentIndex() const {
  auto at = std::find(m_controllers.begin(), m_controllers.end(), m_current);
  if (!m_current || at == m_controllers.end())
    return static_cast<int32_t>(m_controllers.size()) - 1;
  return static_cast<int32_t>(at - m_controllers.begin());
}

// This may change the stack: an empty one first gets a controller with automatic numbers, which
// also becomes current.
CGUIController* CGUIControllerStack::GetTopController() {
  if (m_controllers.empty()) PushAutomatic();
  return m_controllers.empty() ? nullptr : m_controllers.back();
}

CGUIController* CGUIControllerStack::CurrentOrTop() {
  return m_current ? m_current : GetTopController();
}

int32_t CGUIControllerStack::GetCurrentRootNumber() {
  CGUIController* controller = CurrentOrTop();
  CGUIComponent* root = controller ? controller->GetMainRoot() : nullptr;
  return root ? root->GetNumber() : 0;
}

int32_t CGUIControllerStack::IndexOfRoot(int32_t number) const {
  for (size_t i = 0; i < m_controllers.size(); ++i) {
    CGUIComponent* root = m_controllers[i]->GetMainRoot();
    if (root && root->GetNumber() == number) return static_cast<int32_t>(i);
  }
  return -1;
}

// An empty stack answers -1, a controller without a main root 0.
int32_t CGUIControllerStack::GetRootNumberAt(int32_t index) const {
  if (m_controllers.empty()) return -1;
  if (index < 0) index = CurrentIndex();
  index = std::min(index, static_cast<int32_t>(m_controllers.size()) - 1);
  CGUIComponent* root = m_controllers[index]->GetMainRoot();
  return root ? root->GetNumber() : 0;
}

// The default controller is asked first, then the stack from the top down.
CGUIController* CGUIControllerStack::FindController(int32_t number) {
  auto hasRoot = [number](CGUIController* controller) {
    CGUIComponent* root = controller ? controller->GetMainRoot() : nullptr;
    return root && root->GetNumber() == number;
  };
  if (hasRoot(m_default)) return m_default;
  for (auto at = m_controllers.rbegin(); at != m_controllers.rend(); ++at)
    if (hasRoot(*at)) return *at;
  return nullptr;
}

// The lock is tested on the part found, before Get is asked; Get is reached only for a number that
// Find does not know.
CGUIComponent* CGUIControllerStack::GetComponent(int32_t number) {
  CGUIComponent* existing = m_list.Find(number);
  if (existing && existing->IsSystemLocked()) {
    ReportLockedPart(number);
    return nullptr;
  }
  return existing ? existing : m_list.Get(number);
}

CGUIView* CGUIControllerStack::Typed(int32_t number, int32_t type) {
  if (number <= 0) return nullptr;
  CGUIComponent* component = m_list.Get(number);
  return component ? component->GetTypedView(type) : nullptr;
}

// A new part becomes a child of the current or top controller's main root. The child is entered in
// both the tree unit and the model; if the tree unit refuses it, the model stays untouched, so the
// two agree.
void CGUIControllerStack::OnComponentCreated(CGUIComponent* component) {
  if (!component) return;
  CGUIController* target = CurrentOrTop();
  CGUIComponent* root = target ? target->GetMainRoot() : nullptr;
  if (!root) return;
  const int32_t number = component->GetNumber();
  if (!root->GetTreeUnit().AddChild(number)) return;
  CGUIModel& model = root->GetModel();
  model.AppendChild(number);
  model.m_changed = true;
}

void CGUIControllerStack::OnComponentDeleted(CGUIComponent* /*component*/) {}

void CGUIControllerStack::Update(int32_t elapsedMs, bool skipping, bool messageWindowShown,
                                 int32_t& zCounter) {
  // Fetched before the loop because it may push a controller onto an empty stack, which the loop
  // then updates too.
  CGUIController* current = CurrentOrTop();
  for (size_t i = 0; i < m_controllers.size(); ++i) {
    CGUIController* controller = m_controllers[i];
    controller->Update(elapsedMs, skipping, messageWindowShown, controller == current, zCounter,
                       m_clickSoundName);
  }
  // The default controller comes last, so its draw numbers continue from where the stack's left
  // zCounter. It is passed false for current, so no input is routed to it even when it is
  // m_current.
  if (m_default)
    m_default->Update(elapsedMs, skipping, messageWindowShown, false, zCounter, m_clickSoundName);
}

void CGUIControllerStack::UpdateWithMotion(int32_t elapsedMs, bool skipping, int32_t stepMs,
                                           bool motionSkipping, bool messageWindowShown,
                                           int32_t& zCounter) {
  CGUIController* current = CurrentOrTop();
  for (size_t i = 0; i < m_controllers.size(); ++i) {
    CGUIController* controller = m_controllers[i];
    controller->UpdateWithMotion(elapsedMs, skipping, stepMs, motionSkipping, messageWindowShown,
                                 controller == current, zCounter, m_clickSoundName);
  }
  if (m_default)
    m_default->UpdateWithMotion(elapsedMs, skipping, stepMs, motionSkipping, messageWindowShown,
                                false, zCounter, m_clickSoundName);
}

void CGUIControllerStack::EnableInput() {
  if (m_default) m_default->GetInput().Enable();
  for (CGUIController* controller : m_controllers) controller->GetInput().Enable();
}

void CGUIControllerStack::ResetInput() {
  for (CGUIController* controller : m_controllers) controller->GetInput().Reset();
  if (m_default) m_default->GetInput().Reset();
}

// Calls nest: on, on, off, off takes the count through 1, 2, 1, 0. The first off resets and
// enables again because the count was 2; the second only resets. A further off leaves the count at
// 0.
void CGUIControllerStack::SetInputEnabled(bool on) {
  if (on) {
    if (m_inputNesting > 0) ResetInput();
    EnableInput();
    ++m_inputNesting;
    return;
  }
  ResetInput();
  if (m_inputNesting >= 2) EnableInput();
  m_inputNesting = std::max(m_inputNesting - 1, 0);
}

// The parts go first, then the controllers, whose destructors still use their roots and the list.
// The reference each controller took on its roots covers that use.
void CGUIControllerStack::Clear() {
  m_list.DeleteAll();
  delete m_default;
  m_default = nullptr;
  for (CGUIController* controller : m_controllers) delete controller;
  m_controllers.clear();
  m_current = nullptr;
}

void CGUIControllerStack::ClearToDefault() {
  Clear();
  m_default = MakeDefault();
}

}  // namespace partsengine
