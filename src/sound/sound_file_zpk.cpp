// CSoundFileZPK: the archive set and its timemap tables.
#include "sound/sound_file_zpk.h"

#include "data/ex_reader.h"
#include "data/zpk_factory.h"
#include "platform/codepage.h"
#include "platform/file_path.h"
#include "platform/message_box.h"
#include "platform/text_util.h"

// Serves sounds from one archive set and fills the information map from its timemap entries. Open
// comes first, since it takes the reference to the set that the destructor gives back;
// LoadTimeMaps then reads each entry and passes it to ReadSoundInfo. Without a set, loading the
// maps succeeds with nothing read, and Get and IsExist find nothing.
CSoundFileZPK::~CSoundFileZPK() {
  if (m_set) m_set->Release();
}

bool CSoundFileZPK::Open(const std::string& prefix) {
  auto* factory = static_cast<IZPKFactory*>(zpkfactory::QueryZPKFactory(kGuidZPKFactory));
  if (!factory) return false;
  for (const char* suffix : {"Sound.zpk", "Voice.zpk"}) {
    const std::string name = prefix + suffix;
    // Either archive may be absent; those present are loaded under the same set number.
    if (!factory->IsExist(name.c_str())) continue;
    if (!factory->Load(kArchiveSet, name.c_str())) {
      const std::string path = filesystem::GetProcessBaseFolder() + "\\" + name;
      std::string text = platform::Sys("ZPKファイル【 %s 】の読み込みに失敗しました");
      // The path is put in by hand and the finished text is shown through "%s", so a percent sign
      // in the path is not taken as a format.
      text.replace(text.find("%s"), 2, path);
      return ErrorBox("%s", text.c_str());
    }
  }
  IZPKFile* set = factory->GetFile(kArchiveSet);
  if (!set) return false;
  // Taken before the old reference is dropped, in case both are the same set.
  set->AddRef();
  if (m_set) m_set->Release();
  m_set = set;
  return true;
}

bool CSoundFileZPK::LoadTimeMaps() {
  if (!m_set) return true;
  const int found = m_set->FindPrefix("timemap_");
  // Timemaps are optional: a set without them counts as success.
  if (found <= 0) return true;
  // The search list is overwritten by nothing below, but copy the names to be safe.
  std::vector<std::string> names;
  for (int i = 0; i < found; ++i) names.emplace_back(m_set->GetFoundName(i));
  bool any = false;
  for (const std::string& name : names) {
    IMemory* data = m_set->Get(name.c_str());
    if (!data) continue;
    auto* reader = new exfile::CEXReader();
    const auto* bytes = static_cast<const char*>(data->GetPtr());
    const size_t size = size_t(data->GetSize());
    bool loaded = reader->LoadBinary(bytes, size);
    if (!loaded) {
      reader->Release();
      // A fresh reader, so that nothing from the failed binary attempt is left when the text is
      // parsed.
      reader = new exfile::CEXReader();
      loaded = reader->LoadText(bytes, size);
    }
    data->Release();
    if (!loaded) {
      reader->Release();
      // One unreadable entry ends the load, but rows from earlier entries stay in the map.
      return false;
    }
    if (ReadSoundInfo(reader)) any = true;
    reader->Release();
  }
  return any;
}

bool CSoundFileZPK::ReadSoundInfo(IEXReader* reader) {
  const char* table = "SoundInfo";
  if (!reader->IsExist(table)) return false;
  const int rows = reader->GetNumofRow(table);
  for (int row = 0; row < rows; ++row) {
    common::CStringWrapper name;
    reader->GetTableString(table, row, 0, &name);
    // Creates the entry or reuses it, so a later row with the same lower-cased name overwrites the
    // earlier one.
    SoundFileInfo& info = m_info.m_info[PathToLower(name.Get())];
    info.group = reader->GetTableInt(table, row, 1);
    info.loopStart = reader->GetTableInt(table, row, 2);
    info.loopEnd = reader->GetTableInt(table, row, 3);
  }
  return true;
}

IMemory* CSoundFileZPK::Get(const char* name) { return m_set ? m_set->Get(name) : nullptr; }

bool CSoundFileZPK::IsExist(const char* name) { return m_set && m_set->IsExist(name); }
