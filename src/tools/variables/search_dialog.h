// The search dialog (dialog 111) over the globals view: finds the next global up or down whose
// name holds the text, and keeps the last sixteen texts found in the settings.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host/dialog_window.h"
#include "tools/kit/kit_window.h"

namespace dpvariable {

class CVarDocument;

// What the search needs of the globals view: its selected row (-1 without one) and a way to
// select a row and scroll it into view.
class IGlobalListSearch {
 public:
  virtual int32_t GetSelectedRow() = 0;
  virtual void SelectAndShow(int32_t row) = 0;
  virtual ~IGlobalListSearch() = default;
};

// The history box: a view of the dialog's combo box item.
class CComboBox {
 public:
  explicit CComboBox(platform::DialogItem* item = nullptr) : m_item(item) {}
  int AddString(const std::string& text) { return platform::ComboAddString(*m_item, text); }
  int InsertString(int index, const std::string& text) {
    return platform::ComboInsertString(*m_item, index, text);
  }
  int DeleteString(int index) { return platform::ComboDeleteString(*m_item, index); }
  int FindString(int after, const std::string& text) const {
    return platform::ComboFindString(*m_item, after, text);
  }
  int GetCount() const { return int(m_item->lines.size()); }
  std::string GetLBText(int index) const;
  const std::string& GetText() const { return m_item->text; }
  void SetText(const std::string& text) { m_item->text = text; }

 private:
  platform::DialogItem* m_item;
};

class CSearchDlg : public platform::DialogLogic {
 public:
  enum : int {
    kResourceId = 111,
    kIdCombo = 40172,
    kIdUp = 40144,
    kIdDown = 40146,
    kIdCancelButton = 40148,
    kHistory = 16,
  };
  static constexpr const char* kSettingsKey = "Software\\Zoduruzir\\Halm2IDE\\DPVariable";

  CSearchDlg(CVarDocument* document, IGlobalListSearch* list);

  // The layout with the history loaded from the settings: the non-empty values listed (the box
  // keeps them sorted) and "Search00" as the edit text, selected.
  const platform::DialogTemplate& InitDialog();
  platform::DialogTemplate& Dialog() { return m_dialog; }
  CComboBox& Combo() { return m_combo; }

  // Up and down search (the dialog stays open: kDialogStaysOpen); cancel saves the history
  // and ends with -1.
  int OnCommand(int id, const std::vector<platform::DialogItem>& items) override;
  int OnClose() override { return OnCommand(platform::kDialogCancel, {}); }

  // Runs the dialog over the owner; without a person (headless) or a window it answers as
  // cancel does, after loading the history.
  int DoModal(HWND owner);

 private:
  void Search(bool up);
  void RememberText(const std::string& text);
  void SaveHistory();

  platform::DialogTemplate m_dialog;
  CComboBox m_combo;
  CVarDocument* m_document;   // not owned
  IGlobalListSearch* m_list;  // not owned
};

}  // namespace dpvariable
