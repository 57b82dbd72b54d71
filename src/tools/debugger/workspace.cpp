// The workspace trees: building, sorting and the navigation of their items.
#include "tools/debugger/workspace.h"

#include <cstring>

#include "iface/debug.h"
#include "platform/text_util.h"
#include "platform/win32only/window_ops.h"
#include "tools/debugger/debugger_state.h"
#include "tools/debugger/pane_menu.h"
#include "tools/debugger/source_wnd.h"
#include "tools/debugger/tree_view_wnd.h"
#include "tools/debugger/value_type.h"

namespace dpanalysis {

namespace {

// A method's compiled name holds "@" (outside two-byte characters); the struct tree lists it.
bool IsMethodName(std::string_view name) {
  // The second byte of a two-byte character can have the value of "@" (0x40), so it is skipped
  // along with its lead byte. A lead byte at the very end just ends the loop.
  for (size_t i = 0; i < name.size(); ++i) {
    if (IsLeadByte(name[i])) {
      ++i;
      continue;
    }
    if (name[i] == '@') return true;
  }
  return false;
}

// The debug file's names may be null, and building a std::string from a null pointer is undefined.
std::string Text(const char* text) { return text ? text : ""; }

// Kind first, then the names as unsigned bytes.
int CompareRecords(uint64_t first, uint64_t second) {
  // The tree control passes back the 64-bit item data of two items, which here are the record
  // pointers given at insertion. A null one compares as equal.
  const auto* a = reinterpret_cast<const CTreeItemData*>(first);
  const auto* b = reinterpret_cast<const CTreeItemData*>(second);
  if (!a || !b) return 0;
  if (a->m_kind != b->m_kind) return a->m_kind < b->m_kind ? -1 : 1;
  // Capitals come before small letters in this order: "Zeta" sorts ahead of "alpha".
  return a->m_text1.compare(b->m_text1);  // char_traits<char> compares as unsigned char
}

}  // namespace

CWorkSpace::CWorkSpace() {
  m_sources.Init();
  m_functions.Init();
  m_structs.Init();
}

CWorkSpace::~CWorkSpace() { Clear(); }

void CWorkSpace::ClearRoots() {
  // The roots' Clear needs a list to fill, but nothing here uses it; m_items and m_records keep
  // their entries until Clear.
  std::vector<TreeItem> deleted;
  m_sources.Clear(deleted);
  m_functions.Clear(deleted);
  m_structs.Clear(deleted);
}

// m_items holds bare pointers into m_records, so the lookup is emptied before the records are
// freed, and the trees that show them go first of all.
void CWorkSpace::Clear() {
  ClearRoots();
  m_items.clear();
  m_records.clear();
}

// An unknown item, such as an empty selection, gives null, so callers must test the result.
CTreeItemData* CWorkSpace::ItemData(TreeItem item) const {
  auto it = m_items.find(item);
  return it == m_items.end() ? nullptr : it->second;
}

CTreeItemData* CWorkSpace::NewData(int kind, std::string name, std::string path, int line) {
  // m_records owns each record through a unique_ptr. The vector may grow and move its pointers,
  // but the records stay where they are, so the address returned here holds until Clear.
  m_records.push_back(
      std::make_unique<CTreeItemData>(kind, std::move(name), std::move(path), line));
  return m_records.back().get();
}

// This has to run before anything is added to the root: Folders and BuildStructTree copy m_tree
// from the parent node to each new one.
void CWorkSpace::Bind(CTreeNode& root, CTreeViewWnd* window) {
  window->SetCallback(this);
  root.m_tree = &window->View();
  root.m_item = kNoTreeItem;  // the control's root
}

// Walks down one path component at a time and returns the folder node that the last component
// belongs in. A path of src, ui and a file name gives the ui node under src; a path of one
// component gives the root itself. With make false the first unknown folder ends the walk with
// null and nothing is added.
CTreeNode* CWorkSpace::Folders(CTreeNode& root, const std::string& path, bool make) {
  CTreeNode* current = &root;
  std::string rest = path;
  for (;;) {
    std::string after = PathRemoveFirstElement(rest);
    if (after.size() == rest.size()) return current;  // the last component: the file itself
    const std::string folder = PathGetFirstElement(rest);
    CTreeNode* found = current->FindChild(folder);
    if (!found) {
      if (!make) return nullptr;
      auto node = std::make_unique<CTreeNode>();
      node->Init();
      // The tree must be set before InsertItem, which puts the item into it.
      node->m_tree = current->m_tree;
      CTreeItemData* data = NewData(kKindFolder, folder, folder, 0);
      node->InsertItem(folder, data, kImageFolder, current->m_item);
      if (node->m_item != kNoTreeItem) m_items[node->m_item] = data;
      // The bare pointer is taken before the move; the node itself does not move, so it stays
      // valid. The node joins its parent even if the control gave no item, so later paths find it
      // and do not make it twice.
      found = node.get();
      current->m_children.push_back(std::move(node));
    }
    current = found;
    rest = std::move(after);
  }
}

// The leaves keep the order of m_sourceNames, as this tree is not sorted, unlike the function and
// struct trees.
bool CWorkSpace::BuildSourceTree(CTreeViewWnd* window) {
  if (!window) return false;
  Bind(m_sources, window);
  m_sourceWindow = window;
  const CDebuggerState& state = g_debuggerState;
  for (size_t i = 0; i < state.m_sourceNames.size(); ++i) {
    const std::string& name = state.m_sourceNames[i];
    CTreeNode* folder = Folders(m_sources, name, true);
    const std::string file = PathGetFileName(name);
    CTreeItemData* data = NewData(kKindSource, file, name, 1);
    const TreeItem item = folder->AddLeaf(file, kImageSource, data);
    if (item == kNoTreeItem) continue;
    m_items[item] = data;
    // The flag list may be shorter than the name list; a source without a flag counts as shown. A
    // hidden one gets the cut state, which the control draws dimmed.
    if (i < state.m_shownFlags.size() && state.m_shownFlags[i] == 0)
      window->View().SetItemState(item, TVIS_CUT, TVIS_CUT);
  }
  return true;
}

// Either output may be null. A function with a nonzero flag gets "#" in front of its name and an
// empty return type. BuildStructTree tests the start of this text to tell constructors and
// destructors, so its format matters beyond display.
void CWorkSpace::FormatSignature(IDebugFileFunction* function, std::string* returnType,
                                 std::string* signature) {
  const int flag = function->GetFlag();
  if (returnType) {
    returnType->clear();
    if (flag == 0)
      *returnType = CValueType(function->GetReturnType(), function->GetReturnDimensions(),
                               Text(function->GetReturnTypeName()))
                        .GetName();
  }
  std::string text = flag != 0 ? "#" : "";
  text += Text(function->GetName());
  text += "(";
  const int count = function->GetArgCount();
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += ", ";
    const CValueType type(function->GetArgType(i), function->GetArgDimensions(i),
                          Text(function->GetArgTypeName(i)));
    std::string typeText = type.GetName();
    const std::string suffix = DimensionSuffix(type.m_dimensions);
    // The suffix is added only if the type name does not already end in it, so it never appears
    // twice. The length test must come first: with a shorter name the subtraction would wrap and
    // compare would throw.
    if (type.IsArray() && !suffix.empty() &&
        (typeText.size() < suffix.size() ||
         typeText.compare(typeText.size() - suffix.size(), suffix.size(), suffix) != 0))
      typeText += suffix;
    text += typeText + " " + Text(function->GetArgName(i));
  }
  text += ")";
  if (signature) *signature = std::move(text);
}

bool CWorkSpace::BuildFunctionTree(CTreeViewWnd* window) {
  if (!window) return false;
  Bind(m_functions, window);
  // Without a debug file the count is 0, and the result is an empty tree and still true.
  const int count = m_debugFile ? m_debugFile->GetFunctionCount() : 0;
  for (int i = 0; i < count; ++i) {
    IDebugFileFunction* function = m_debugFile->GetFunction(i);
    // A null function ends the build at once, before the sort, whereas BuildStructTree passes over
    // a null struct and goes on.
    if (!function) return false;
    const std::string name = Text(function->GetName());
    if (IsMethodName(name) || name == "NULL" || name == "0") continue;
    const std::string file = Text(function->GetFileName());
    // The first path element is dropped before the folders are made; SourceOf drops the same
    // element when it looks for the source, so the two must stay in step.
    CTreeNode* folder = Folders(m_functions, PathRemoveFirstElement(file), true);
    std::string signature;
    FormatSignature(function, nullptr, &signature);
    // The record takes the bare name while the leaf shows the whole signature, so functions sort
    // by name and not by their arguments.
    CTreeItemData* data = NewData(kKindFunction, name, file, function->GetLine());
    const TreeItem item = folder->AddLeaf(
        signature, function->GetFlag() == 0 ? kImageFunction : kImageSystemFunction, data);
    if (item != kNoTreeItem) m_items[item] = data;
  }
  SortTree(m_functions);
  return true;
}

bool CWorkSpace::BuildStructTree(CTreeViewWnd* window) {
  if (!window) return false;
  Bind(m_structs, window);
  const int count = m_debugFile ? m_debugFile->GetStructCount() : 0;
  for (int i = 0; i < count; ++i) {
    IDebugFileStruct* record = m_debugFile->GetStruct(i);
    if (!record) continue;
    const std::string name = Text(record->GetName());
    const std::string file = Text(record->GetFileName());
    const std::string folders = PathRemoveFirstElement(file);
    CTreeNode* folder = Folders(m_structs, folders, true);
    // A struct gets a node of its own, not a leaf, because its methods hang below it.
    auto node = std::make_unique<CTreeNode>();
    node->Init();
    node->m_tree = folder->m_tree;
    CTreeItemData* data = NewData(kKindStruct, name, file, record->GetLine());
    node->InsertItem(name, data, kImageStruct, folder->m_item);
    if (node->m_item != kNoTreeItem) m_items[node->m_item] = data;
    folder->m_children.push_back(std::move(node));

    const int methods = record->GetMethodCount();
    for (int m = 0; m < methods; ++m) {
      IDebugFileFunction* method = record->GetMethod(m);
      if (!method) continue;
      std::string signature;
      FormatSignature(method, nullptr, &signature);
      // Kept as the rule reads: any signature that starts with the struct's name counts as a
      // constructor, so A's method "Add" does too.
      int kind = kKindFunction, image = kImageFunction;
      if (signature.compare(0, name.size(), name) == 0) {
        kind = kKindConstructor;
        image = kImageConstructor;
      } else if (!signature.empty() && signature[0] == '~') {
        kind = kKindDestructor;
        image = kImageDestructor;
      }
      // With make false this lookup adds no folders. The struct's node is found again by name, and
      // a method without an owner is left out.
      CTreeNode* holder = Folders(m_structs, folders, false);
      CTreeNode* owner = holder ? holder->FindChild(name) : nullptr;
      if (!owner) continue;
      // Methods are recorded under their signature, so within one kind they sort by it.
      // CompareRecords looks at the kind first, which keeps constructors, destructors and other
      // methods in separate groups.
      CTreeItemData* methodData =
          NewData(kind, signature, Text(method->GetFileName()), method->GetLine());
      const TreeItem item = owner->AddLeaf(signature, image, methodData);
      if (item != kNoTreeItem) m_items[item] = methodData;
    }
  }
  SortTree(m_structs);
  return true;
}

void CWorkSpace::SortTree(CTreeNode& node) {
  // Each level is sorted by its own call, so the whole tree has to be walked. Only the control's
  // items change places; m_children keeps the order of building.
  for (auto& child : node.m_children) SortTree(*child);
  if (auto* view = dynamic_cast<CTreeView*>(node.m_tree))
    view->Control().SortChildren(node.m_item, CompareRecords);
}

TreeItem CWorkSpace::FindSourceItem(const std::string& name) const {
  // The full name is compared, since two sources in different folders may share a file name. The
  // search runs through the items of all three trees, hence the test of the kind.
  for (const auto& [item, data] : m_items)
    if (data && data->m_kind == kKindSource && data->m_text2 == name) return item;
  return kNoTreeItem;
}

// A source record holds the name as the source list has it; other records hold a path with one
// more element in front. Null data gives -1, so a caller that has seen a result of 0 or more may
// use the record without testing it.
int CWorkSpace::SourceOf(const CTreeItemData* data) const {
  if (!data) return -1;
  const std::string path =
      data->m_kind == kKindSource ? data->m_text2 : PathRemoveFirstElement(data->m_text2);
  return FindSourceFile(path);
}

void CWorkSpace::ShowSource(int source, int line) {
  CDebuggerState& state = g_debuggerState;
  // The file is compared before it is overwritten, because a new layout is needed only when
  // another file comes into view.
  const bool changed = state.m_followedFile != source;
  state.m_followedFile = source;
  if (!m_sourceWnd || !win32only::IsWindow(m_sourceWnd->GetHwnd())) return;
  if (changed) m_sourceWnd->Relayout();
  if (line >= 1) m_sourceWnd->ScrollToLine(line - 1);
  win32only::InvalidateRect(m_sourceWnd->GetHwnd());
  win32only::UpdateWindow(m_sourceWnd->GetHwnd());
}

void CWorkSpace::ToggleSourceShown() {
  CDebuggerState& state = g_debuggerState;
  const int file = state.m_workspaceFile;
  // m_workspaceFile is the source that OnContextMenu last stored. The range check comes before
  // both the flag and the name are indexed by it.
  if (file < 0 || size_t(file) >= state.m_shownFlags.size()) return;
  int& flag = state.m_shownFlags[size_t(file)];
  flag = flag ? 0 : 1;
  const TreeItem item = FindSourceItem(state.m_sourceNames[size_t(file)]);
  // TVIS_CUT as the mask limits the change to that one bit, so selection and expansion stay as
  // they are.
  if (item != kNoTreeItem && m_sourceWindow)
    m_sourceWindow->View().SetItemState(item, flag == 0 ? TVIS_CUT : 0, TVIS_CUT);
  if (m_sourceWnd && win32only::IsWindow(m_sourceWnd->GetHwnd()))
    win32only::InvalidateRect(m_sourceWnd->GetHwnd());
}

void CWorkSpace::SelectSource(int source) {
  const TreeItem item = FindSourceItem(GetSourceFileName(source));
  if (item == kNoTreeItem || !m_sourceWindow) return;
  CTreeControl& control = m_sourceWindow->Control();
  // The selection moves only if every folder above the item is open. A Win32 tree view opens
  // closed parents to show a newly selected item, which would undo the user's folding.
  for (TreeItem up = control.GetParent(item); up != kNoTreeItem; up = control.GetParent(up))
    if ((control.GetItemState(up) & TVIS_EXPANDED) == 0) return;
  control.SelectItem(item);
}

bool CWorkSpace::OnDoubleClick(CTreeView* tree, uint64_t, int64_t) {
  if (!tree) return false;
  // The current selection decides, not the place of the click. An item without a source, such as a
  // folder that matches no file, gives false.
  const CTreeItemData* data = ItemData(tree->Control().GetSelection());
  const int source = SourceOf(data);
  if (source < 0) return false;
  ShowSource(source, data->m_line);
  return true;
}

bool CWorkSpace::OnDestroy(CTreeView*, uint64_t, int64_t) {
  ClearRoots();
  return true;
}

// Selects the item under the pointer, then leaves its source and line in the shared state for the
// menu's commands to pick up. That state must be set before the menu opens.
int64_t CWorkSpace::OnContextMenu(CTreeView* tree, uint64_t, int64_t lParam) {
  if (!tree) return 0;
  CTreeControl& control = tree->Control();
  const int32_t x = platform::LowWord(lParam), y = platform::HighWord(lParam);
  const TreeItem item = control.HitTest(x, y);
  if (item == kNoTreeItem) return 0;
  control.SelectItem(item);
  const CTreeItemData* data = ItemData(item);
  const int source = SourceOf(data);
  if (source < 0) return 0;
  CDebuggerState& state = g_debuggerState;
  state.m_workspaceFile = source;
  state.m_handOffFile = source;
  state.m_handOffLine = data->m_line;
  std::vector<PaneMenuItem> items;
  // Showing and hiding applies to a whole source, so functions and structs get only the open
  // command.
  if (data->m_kind == kKindSource) {
    items.push_back({40034, "ｿｰｽ表示/非表示(&S)"});
    items.push_back({0, ""});
  }
  items.push_back({40203, "ｿｰｽﾌｧｲﾙを開く(&F)"});
  // The control sits in its window, in the tab window, in the outer splitter of the main window.
  TrackPaneMenu(control.GetHwnd(), x, y, items, 4);
  return 0;
}

// Lets the source window follow the selection, but only while the program is paused and only for
// source items; functions and structs need a double click. Unlike ShowSource it does not scroll.
int64_t CWorkSpace::OnNotify(CTreeView* tree, uint64_t, int64_t lParam) {
  const auto* notify = reinterpret_cast<const NMTREEVIEW*>(lParam);
  if (!tree || !notify || notify->hdr.code != TVN_SELCHANGED) return 0;
  CDebuggerState& state = g_debuggerState;
  if (!state.m_paused) return 0;
  const CTreeItemData* data = ItemData(notify->newItem);
  if (!data || data->m_kind != kKindSource) return 0;
  const int source = FindSourceFile(data->m_text2);
  // Stopping when the source is already followed spares a needless layout, for instance when
  // SelectSource picks the item of the current file.
  if (source < 0 || source == state.m_followedFile) return 0;
  state.m_followedFile = source;
  if (m_sourceWnd && win32only::IsWindow(m_sourceWnd->GetHwnd())) {
    m_sourceWnd->Relayout();
    win32only::InvalidateRect(m_sourceWnd->GetHwnd());
  }
  return 0;
}

}  // namespace dpanalysis
