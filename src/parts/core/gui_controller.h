// A controller (two roots, its input object and focus) and the stack of controllers of a scene.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "parts/core/gui_component_list.h"
#include "parts/core/input_controller.h"
#include "platform/file_image.h"

class IEventObserver;

namespace partsengine {

class CGUIComponent;
class CGUIView;

class CGUIController {
 public:
  // Takes a reference on each root and marks both as its roots (locked against the script); the
  // observer (the scene's message list) watches the input object. Without a list the controller
  // only holds its roots and deletes nothing.
  CGUIController(CGUIComponent* inputRoot, CGUIComponent* mainRoot,
                 CGUIComponentList* list = nullptr, IEventObserver* observer = nullptr);
  // Deletes every part of its tree and both roots through the list.
  ~CGUIController();
  CGUIController(const CGUIController&) = delete;
  CGUIController& operator=(const CGUIController&) = delete;

  CGUIComponent* GetInputRoot() const { return m_inputRoot; }
  CGUIComponent* GetMainRoot() const { return m_mainRoot; }
  CGUIInputController& GetInput() { return m_input; }
  // The component that had the input focus at the last update; null when none or gone.
  CGUIComponent* GetFocusedComponent() const;
  void SetFocusedComponent(CGUIComponent* component);

  void Update(int32_t elapsedMs, bool skipping, bool messageWindowShown, bool current,
              int32_t& zCounter, const std::string& clickSoundName);
  void UpdateWithMotion(int32_t elapsedMs, bool skipping, int32_t stepMs, bool motionSkipping,
                        bool messageWindowShown, bool current, int32_t& zCounter,
                        const std::string& clickSoundName);
  int32_t GetFocusedNumber();
  bool WriteBinary(fileimage::CFileImageMaker& out) const;
  // The input object's state, then the tree is relinked from the main root; the stored child
  // entries the relink passed over are added to `passed`.
  bool ReadBinary(fileimage::CFileImageAnalyser& in, CPassedOverChildren& passed);

 private:
  // The descendants of the main root, refreshed and sorted by absolute z, y, x.
  void CollectSorted();
  // m_sorted made from the last sort.
  void ListSorted();
  void RouteInput(int32_t elapsedMs, bool messageWindowShown, const std::string& clickSoundName);
  // The first part with the focus in pre-order from the main root (the root first).
  CGUIComponent* FindFocused();
  void FinishFrame(int32_t elapsedMs, bool skipping, bool messageWindowShown, int32_t& zCounter);
  // Marks cleared and draw numbers given in sorted order, after a frame that deleted no part.
  void GiveDrawOrder(int32_t& zCounter);
  // The tree's update hook: notes what the end of the frame reads of a sorted part's view.
  static void NoteUpdated(void* controller, CGUIComponent& part);

  CGUIComponent* m_mainRoot;
  CGUIComponentList* m_list;
  CGUIComponent* m_inputRoot;
  CGUIInputController m_input;
  // Kept as a number: a focused part may be deleted between two updates.
  int32_t m_focusedNumber = 0;
  // The sorted parts, listed only for what reads them in that order (input, the focus number).
  std::vector<CZSortData*> m_sorted;
  /* The last frame's sort by pre-order position: each position's key and the sorted positions.
   * Ties go by position, so the order is a function of the keys alone and a frame re-sorts only
   * the positions whose key changed. */
  struct SortKey {
    int32_t z, y, x;
    bool operator==(const SortKey&) const = default;
  };
  std::vector<SortKey> m_keys;
  std::vector<uint32_t> m_order, m_kept, m_moved;
  std::vector<uint8_t> m_isMoved;
  std::vector<CZSortData*> m_collected;
  // Their values as the walk left them, read without meeting the parts again.
  std::vector<CZSortData> m_copies;
  /* What the end of the frame knows of each pre-order position's draw numbers before it walks
   * the sorted order: nothing to give, numbers to give, or the plain part's numbers kept from
   * their first (start) while the counter reaches it there. A kept part is then passed over
   * without touching its objects. */
  enum class ZNeed : uint8_t { kNone, kGive, kKept };
  struct ZRecord {
    int32_t start, span;
    ZNeed need;
  };
  std::vector<ZRecord> m_zRecords;
  /* Each sorted part's view and model as the tree's update left them, noted right after the part's
   * own update in this frame's update (numbered m_updates). While no low-level object was written
   * during the update (see CLLParts::GetFrameStateWrites) the views' notes still hold at its end,
   * and the end of the frame reads them instead of the views. When every view the update met
   * writes nothing of other parts (see CGUIView::UpdatesItselfOnly), the models' notes hold too,
   * and a part noted unmarked is not met again at all. */
  struct UpdateNote {
    uint64_t update = 0;
    int32_t zStart = 0, zSpan = 0;
    bool hasView = false, plain = false, changed = false, zStale = false;
    bool modelChanged = false, drawn = false;
  };
  std::vector<UpdateNote> m_notes;
  uint64_t m_updates = 0;
  size_t m_noteCursor = 0;
  bool m_notesHold = false, m_othersUntouched = false;
  // The list's deletion count when the parts were sorted.
  uint64_t m_deletionsAtSort = 0;
  /* The last full focus search: its answer stands while no object's focus changed, no view came
   * or went and no part was deleted, the tree holds the same parts in the same order, and every
   * view there counts its focus changes (a plain view or a control over plain parts). */
  struct FocusSearch {
    bool valid = false;
    uint64_t focusChanges = 0, deletions = 0;
    CGUIComponent* focused = nullptr;
  };
  FocusSearch m_focusSearch;
  std::vector<CZSortData*> m_focusSearchParts;
};

class CGUIControllerStack : public IMakeGUIComponent {
 public:
  static constexpr size_t kMaxControllers = 10000;

  CGUIControllerStack(IEventObserver* observer, CLLPartsFactory* factory);
  ~CGUIControllerStack() override;
  CGUIControllerStack(const CGUIControllerStack&) = delete;
  CGUIControllerStack& operator=(const CGUIControllerStack&) = delete;

  CGUIComponentList& GetList() { return m_list; }
  const CGUIComponentList& GetList() const { return m_list; }
  CGUIController* GetDefaultController() const { return m_default; }
  size_t GetCount() const { return m_controllers.size(); }
  CGUIController* GetControllerAt(size_t index) const { return m_controllers[index]; }
  CGUIController* GetCurrentController() const { return m_current; }
  int32_t GetInputNestingCount() const { return m_inputNesting; }

  CGUIController* MakeController(int32_t inputRoot, int32_t mainRoot);
  void PushController(int32_t inputRoot, int32_t mainRoot, int32_t index);
  void RemoveController(std::vector<int32_t>& tags, int32_t index);
  int32_t CurrentIndex() const;
  CGUIController* GetTopController();
  int32_t GetCurrentRootNumber();
  int32_t IndexOfRoot(int32_t number) const;
  int32_t GetRootNumberAt(int32_t index) const;
  CGUIController* FindController(int32_t number);
  // The controller FindController answers becomes current; none found leaves none current.
  void SetCurrentController(int32_t number) { m_current = FindController(number); }
  // The current controller, else the top (a controller is pushed first on an empty stack).
  CGUIController* CurrentOrTop();
  // Null for a locked part (the lock message goes to the debug output).
  CGUIComponent* GetComponent(int32_t number);
  CGUIView* GetButtonView(int32_t number) { return Typed(number, 0); }
  CGUIView* GetCheckBoxView(int32_t number) { return Typed(number, 1); }
  CGUIView* GetVScrollbarView(int32_t number) { return Typed(number, 2); }
  CGUIView* GetHScrollbarView(int32_t number) { return Typed(number, 3); }
  CGUIView* GetTextBoxView(int32_t number) { return Typed(number, 4); }
  CGUIView* GetListBoxView(int32_t number) { return Typed(number, 5); }
  CGUIView* GetComboBoxView(int32_t number) { return Typed(number, 6); }
  CGUIView* GetMultiTextBoxView(int32_t number) { return Typed(number, 7); }
  CGUIView* GetLayoutBoxView(int32_t number) { return Typed(number, 8); }
  CGUIView* GetRadioButtonBoxView(int32_t number) { return Typed(number, 9); }
  CGUIView* GetPartsView(int32_t number) { return Typed(number, 10); }
  void OnComponentCreated(CGUIComponent* component) override;
  void OnComponentDeleted(CGUIComponent* component) override;
  void Update(int32_t elapsedMs, bool skipping, bool messageWindowShown, int32_t& zCounter);
  void UpdateWithMotion(int32_t elapsedMs, bool skipping, int32_t stepMs, bool motionSkipping,
                        bool messageWindowShown, int32_t& zCounter);
  void EnableInput();
  void ResetInput();
  // The scene's input switch, counted by the nesting count.
  void SetInputEnabled(bool on);
  void Clear();
  // Clear, then a new default controller: the stack as after construction.
  void ClearToDefault();
  // The marked form carries only the parts whose save flag is set.
  bool WriteBinary(fileimage::CFileImageMaker& out, bool marked);
  // Replaces every part and controller. On failure the stack is left empty with a new default
  // controller.
  bool ReadBinary(int32_t version, fileimage::CFileImageAnalyser& in);

  std::string m_clickSoundName;

 private:
  CGUIView* Typed(int32_t number, int32_t type);
  bool ReadRecord(int32_t version, fileimage::CFileImageAnalyser& in, CPassedOverChildren& passed);
  // Two automatic numbers: the first for the main root, the second for the input root.
  void PushAutomatic();
  CGUIController* MakeDefault();

  CGUIComponentList m_list;
  CGUIController* m_default = nullptr;
  std::vector<CGUIController*> m_controllers;
  CGUIController* m_current = nullptr;
  int32_t m_inputNesting = 0;
  IEventObserver* m_observer;
};

// The debug-output line that refuses script access to a controller root.
void ReportLockedPart(int32_t number);

}  // namespace partsengine
