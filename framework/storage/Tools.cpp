/*
 * Holds the parts of Tools that need no template: access to the preference store, files, the log
 * and the App's clock and random generator. The templates in the header do the serialising and
 * Base64 work and call down to these functions, so engine failures in file access become
 * SerialError here.
 */
#include "framework/storage/Tools.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"

namespace Qz {

// Tells only that an entry exists; loading it can still fail.
bool Tools::HasStruct(const std::string& dataname) {
  return engine::io::Prefs::Current().HasKey(dataname);
}

void Tools::StoreText(const std::string& dataname, const std::string& text) {
  engine::io::Prefs::Current().SetString(dataname, text);
}

std::string Tools::ReadText(const std::string& dataname) {
  // An absent entry reads as the empty text, which then fails as an empty stream.
  return engine::io::Prefs::Current().GetString(dataname, "");
}

// Called by Logged before the failure is handed on, so a failed preference load leaves a log line
// even when the caller handles the error.
void Tools::LogFailure(const std::string& dataname, const engine::serial::Error& e) {
  engine::Log::Error("LoadStruct ", dataname, ": ", engine::serial::ToString(e.kind), ": ", e.message);
}

void Tools::WriteFile(const std::string& filename, const std::vector<uint8_t>& bytes) {
  // The view carries its length, so zero bytes in the stream do not cut the file short.
  std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!engine::io::WriteFileAtomic(filename, view))
    throw engine::serial::SerialError(engine::serial::ErrorKind::Io, "cannot write " + filename);
}

std::string Tools::ReadDataFile(const std::string& dataname) {
  std::string path = engine::io::Paths::PersistentDataPath().string() + "/" + dataname;
  auto text = engine::io::ReadFile(path);
  if (!text) throw engine::serial::SerialError(engine::serial::ErrorKind::Io, "cannot read " + path);
  return *text;
}

engine::GameObject* Tools::AddGameObject(engine::GameObject* parent, const engine::GameObject* templ) {
  engine::GameObject* copy = engine::GameObject::Instantiate(templ);
  // A failed copy leaves here before templ is read below.
  if (!copy || !parent) return copy;
  engine::Transform* t = copy->transform();
  t->SetParent(parent->transform(), true);
  const engine::Transform* from = templ->transform();
  // Set after SetParent, so the template's local values replace whatever the change of parent left
  // in the transform.
  t->SetLocalPosition(from->localPosition());
  t->SetLocalRotation(from->localRotation());
  t->SetLocalScale(from->localScale());
  copy->SetLayer(parent->layer());
  return copy;
}

// Ten units make a list, and lists count from 1 but units from 0: 23 gives "L3U3", 10 gives
// "L2U0".
std::string Tools::UnitName(int unit, bool isshort) {
  std::string list = std::to_string(unit / 10 + 1);
  std::string rest = std::to_string(unit % 10);
  return isshort ? "L" + list + "U" + rest : "List " + list + " Unit " + rest;
}

// Carries no year, so the number falls back to 1 on 1 January and the same day of two years looks
// equal.
int Tools::GetNowDay() {
  return engine::App::Current().clock().Local().dayOfYear;
}

engine::Random& Tools::AppRandom() {
  return engine::App::Current().random();
}

}  // namespace Qz
