/*
 * Keeps the player's decorations in two forms, three maps per scene and one merged map in the
 * login data, and carries them between the game server and the local saves. At login the reply is
 * parsed, checked and split into the scene maps, which are then saved; when no reply is usable,
 * the login data is built from the saves instead. Either login path has to run before a sync,
 * because syncing merges the scene maps back into that login data and sends nothing without it.
 * The sync's reply touches only the diamond count.
 */
#include "player/User.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "framework/kernel/AppConst.h"
#include "framework/kernel/Facade.h"
#include "framework/kernel/NoticeUI.h"
#include "framework/net/HttpManager.h"
#include "framework/net/ReplyLimits.h"
#include "player/PlayerInfo.h"
#include "player/SaveKeys.h"
#include "player/Services.h"

namespace Qz {

// The offsets keep the scenes apart: slot 9 becomes 9, 109 or 1009. Nothing is range-checked here,
// and the way back works only for home and garden slots 0 to 99 and pier slots 0 to 999; garden
// slot 150 would become 250 and split to garden slot 50.
int32_t MergedSlotKey(DecorScene scene, int32_t slot) {
  switch (scene) {
    case DecorScene::Home:
      return slot;
    case DecorScene::Garden:
      return slot + 100;
    case DecorScene::Pier:
      return slot + 1000;
  }
  // Reached only by a scene value outside the three enumerators, which is then treated like Home.
  return slot;
}

// The largest offset has to be tested first: 1003 is also over 100 and would otherwise come out as
// garden slot 3. Stray keys are folded rather than refused, 2005 giving pier slot 5, so the caller
// filters with StoredSlotKey beforehand.
SceneSlot SplitMergedSlotKey(int32_t key) {
  if (key >= 1000) return {DecorScene::Pier, key % 1000};
  if (key >= 100) return {DecorScene::Garden, key % 100};
  return {DecorScene::Home, key};
}

User& User::GetInstance() {
  return engine::App::Current().Singleton<User>();
}

void User::LocalDec2ServerDec() {
  if (!loginData) {
    // The login steps always set the data before any save or sync; say so if that breaks.
    engine::Log::Error("User.LocalDec2ServerDec: no login data");
    return;
  }
  // A reference, so the writes land in loginData itself. Garden slot 4 holding item 7 sets
  // merged[104] to 7, whatever stood there before.
  auto& merged = loginData->usedDecoraItem;
  for (const auto& [slot, item] : usedHomeDecoraItem) merged[MergedSlotKey(DecorScene::Home, slot)] = item;
  for (const auto& [slot, item] : usedGardenDecoraItem)
    merged[MergedSlotKey(DecorScene::Garden, slot)] = item;
  for (const auto& [slot, item] : usedPierDecoraItem) merged[MergedSlotKey(DecorScene::Pier, slot)] = item;
}

}  // namespace Qz

// ---- the server archive ----------------------------------------------------------------------

namespace Qz {
namespace {

using Json = nlohmann::ordered_json;

bool StoredSlotKey(int32_t key) {
  return (key >= 1 && key <= 9) || (key >= 101 && key <= 109) || (key >= 1001 && key <= 1009);
}

// The whole text must be one number: from_chars skips no blanks and takes no plus sign, and the
// end check turns away "12a". "-5" passes, and "01" gives the same key as "1".
std::optional<int32_t> DecimalKey(const std::string& text) {
  int32_t v = 0;
  const char* end = text.data() + text.size();
  auto [at, ec] = std::from_chars(text.data(), end, v);
  if (text.empty() || ec != std::errc() || at != end) return std::nullopt;
  return v;
}

// Floating-point numbers are refused even when whole, so 3.0 gives nothing.
std::optional<int32_t> Int32Of(const Json& j) {
  if (j.is_number_integer() || j.is_number_unsigned()) {
    // Large unsigned values are stopped before the cast below, which could turn one above
    // INT64_MAX into a negative number that looks in range.
    if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX)) return std::nullopt;
    int64_t v = j.is_number_unsigned() ? static_cast<int64_t>(j.get<uint64_t>()) : j.get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(v);
  }
  return std::nullopt;
}

// A scalar member: absent or null keeps the default; another type fails the whole text.
template <class T>
void Member(const Json& obj, const char* name, T& out) {
  auto it = obj.find(name);
  if (it == obj.end() || it->is_null()) return;
  if constexpr (std::is_same_v<T, std::string>) {
    if (!it->is_string()) throw std::runtime_error(std::string("\"") + name + "\" is not a text");
    out = it->template get<std::string>();
  } else if constexpr (std::is_same_v<T, int64_t>) {
    // is_number_integer is true for unsigned values too, so those above INT64_MAX need their own
    // test before they are read as signed.
    if (!it->is_number_integer() ||
        (it->is_number_unsigned() && it->template get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)))
      throw std::runtime_error(std::string("\"") + name + "\" is not a whole number");
    out = it->template get<int64_t>();
  } else {
    auto v = Int32Of(*it);
    if (!v) throw std::runtime_error(std::string("\"") + name + "\" is not a 32-bit whole number");
    out = *v;
  }
}

// A member whose absence the reader must tell from its default.
template <class T>
void Member(const Json& obj, const char* name, std::optional<T>& out) {
  // Reading into a plain T picks the scalar overload above, which does the type check. If it
  // throws, out has not been touched.
  T value{};
  auto it = obj.find(name);
  if (it == obj.end() || it->is_null()) return;
  Member(obj, name, value);
  out = value;
}

// A map member keyed by decimal text; a bad entry is dropped, the rest kept. Absent: none.
template <class V, class Read>
std::optional<engine::serial::OrderedMap<int32_t, V>> MapMember(const Json& obj, const char* name,
                                                                Read read) {
  auto it = obj.find(name);
  if (it == obj.end() || it->is_null()) return std::nullopt;
  if (!it->is_object()) throw std::runtime_error(std::string("\"") + name + "\" is not an object");
  engine::serial::OrderedMap<int32_t, V> out;
  for (const auto& [k, v] : it->items()) {
    auto key = DecimalKey(k);
    std::optional<V> value = read(v);
    if (!key || !value) {
      engine::Log::Error("LoginData: the entry \"", BaseFramework::Excerpt(k), "\": ",
                         BaseFramework::Excerpt(v.dump(-1, ' ', false, Json::error_handler_t::replace)),
                         " of \"", name, "\" is not readable; dropped");
      continue;
    }
    // Two texts for the same number, such as "1" and "01", share one entry, and the later one
    // wins.
    out[*key] = std::move(*value);
  }
  return out;
}

std::optional<int32_t> ReadInt(const Json& v) {
  return Int32Of(v);
}

// One unreadable element refuses the whole list: [3, "x"] gives nothing, and MapMember then drops
// that entry instead of keeping a shortened list.
std::optional<std::vector<int32_t>> ReadIntList(const Json& v) {
  if (!v.is_array()) return std::nullopt;
  std::vector<int32_t> out;
  for (const auto& e : v) {
    auto i = Int32Of(e);
    if (!i) return std::nullopt;
    out.push_back(*i);
  }
  return out;
}

Json ToJson(const IntMap& m) {
  // Starting from an object makes an empty map dump as {} and not as null. The keys are written as
  // decimal text, the form DecimalKey reads back.
  Json j = Json::object();
  for (const auto& [k, v] : m) j[std::to_string(k)] = v;
  return j;
}

Json ToJson(const IntListMap& m) {
  Json j = Json::object();
  for (const auto& [k, v] : m) j[std::to_string(k)] = v;
  return j;
}

void EnsureStage1PlayTimes() {
  // Written only when nothing is stored, so an existing count is not reset to 0.
  if (!StorageModule::HasStruct(StorageKey::Stage1PlayTimes)) WriteKey(Keys::Stage1PlayTimes, 0);
}

void AudioUpdate() {
  // The notice goes out whether or not a sound player is installed; only the music depends on the
  // service.
  NoticeUI::Broadcast(NoticeID::AUDIOUPATE, {});
  auto& services = PlayerServices::Get();
  if (services.playSellPageBGM)
    services.playSellPageBGM();
  else
    engine::Log::Debug("User: no hero-mode sound player to play the shop music");
}

BaseFramework::HttpManager* Http() {
  return BaseFramework::AppFacade::Instance().GetManager<BaseFramework::HttpManager>(
      BaseFramework::ManagerName::Http);
}

}  // namespace

std::unique_ptr<User::LoginData> User::ParseLoginData(const std::string& jsonStr,
                                                      std::unique_ptr<LoginData>* partial) {
  if (std::string why = BaseFramework::JsonTooDeep(jsonStr, BaseFramework::JsonMaxDepth()); !why.empty())
    throw std::runtime_error("the login data is refused unread: " + why);
  // With exceptions switched off, bad text yields a discarded value, so callers see the
  // runtime_error thrown below and not the library's own parse error.
  Json j = Json::parse(jsonStr, nullptr, false);
  if (j.is_discarded()) throw std::runtime_error("the login data is not JSON");
  return ParseLoginData(j, partial);
}

std::unique_ptr<User::LoginData> User::ParseLoginData(const Json& j, std::unique_ptr<LoginData>* partial) {
  if (!j.is_object()) throw std::runtime_error("the login data is not a JSON object");
  auto data = std::make_unique<LoginData>();
  Member(j, "uniqueIdentifer", data->uniqueIdentifer);
  Member(j, "serverTime", data->serverTime);
  Member(j, "diamond", data->diamond);
  Member(j, "juice", data->juice);
  Member(j, "life", data->life);
  Member(j, "level", data->level);
  // An absent "props" stays nullopt and can be told from an empty map, while an absent
  // "buyedDecoraItem" just leaves its map empty.
  data->props = MapMember<int32_t>(j, "props", ReadInt);
  if (auto bought = MapMember<std::vector<int32_t>>(j, "buyedDecoraItem", ReadIntList))
    data->buyedDecoraItem = *bought;
  auto used = MapMember<int32_t>(j, "usedDecoraItem", ReadInt);
  if (!used) {
    // Handed over before the throw, which would otherwise destroy the data read so far. This is
    // the one failure that fills partial; a wrong type in an earlier member throws with partial
    // still empty.
    if (partial) *partial = std::move(data);
    throw std::runtime_error("the login data has no \"usedDecoraItem\"");
  }
  data->usedDecoraItem = *used;
  return data;
}

void User::InitWithLoginData(const std::string& jsonStr) {
  std::string refused = BaseFramework::JsonTooDeep(jsonStr, BaseFramework::JsonMaxDepth());
  // The discarded value only stands in for refused text: ApplyLoginData throws on a non-empty
  // reason before it looks at the data.
  Json data = refused.empty() ? Json::parse(jsonStr, nullptr, false) : Json(Json::value_t::discarded);
  if (!refused.empty())
    refused = "the login data is refused unread: " + refused;
  else if (data.is_discarded())
    refused = "the login data is not JSON";
  ApplyLoginData(data, refused);
}

void User::InitWithLoginData(const Json& data) {
  ApplyLoginData(data, "");
}

void User::ApplyLoginData(const Json& data, const std::string& refused) {
  try {
    if (!refused.empty()) throw std::runtime_error(refused);
    std::unique_ptr<LoginData> partial;
    try {
      loginData = ParseLoginData(data, &partial);
    } catch (const std::exception& e) {
      // No partial data means the text was unusable as a whole, so the error goes on to the outer
      // handler, and loginData keeps what it held before.
      if (!partial) throw;
      // Readable data without its slot usage: the server knows no decorations, as with an empty map.
      loginData = std::move(partial);
      engine::Log::Error(e.what(), "登录失败,使用本地数据!");
    }
    // Runs for complete and partial data alike. With partial data the merged map is empty, so
    // whether the local decorations survive is decided in there.
    ServerDec2LocalDec();
  } catch (const std::exception& e) {
    engine::Log::Error(e.what(), "登录失败,使用本地数据!");
  }
  // Without login data nothing could sync or save the slot usage later: the caller builds it from the
  // local saves instead.
  if (!loginData) throw std::runtime_error("InitWithLoginData: the login data could not be read");
  if (PlayerInfo::EnsureStage1PlayTimesAndCheckSetUp()) return;
  PlayerInfo::InitPlayerWithServerData();
  AudioUpdate();
}

void User::InitWithLocalData() {
  engine::Log::Debug("登录失败,使用本地数据构建");
  EnsureStage1PlayTimes();
  // Has to exist before LocalDec2ServerDec below, which would otherwise log and merge nothing.
  // Only the slot usage gets filled; the other members keep their defaults.
  loginData = std::make_unique<LoginData>();
  usedHomeDecoraItem = PlayerInfo::GetUsedDecoraItem();
  usedGardenDecoraItem = PlayerInfo::GetUsedDecoraItemGarden();
  usedPierDecoraItem = PlayerInfo::GetUsedDecoraItemPier();
  LocalDec2ServerDec();
  AudioUpdate();
}

void User::ServerDec2LocalDec() {
  if (!loginData) throw std::runtime_error("ServerDec2LocalDec: no login data");
  auto& merged = loginData->usedDecoraItem;
  // A stored entry that StoredAs does not accept also counts as a player on this device, so in
  // that case an empty server map leaves the local decorations alone.
  bool holdsPlayer = StorageModule::HasStruct(StorageKey::IsNewPlayer) &&
                     (!StoredAs(Keys::IsNewPlayer) || ReadKey(Keys::IsNewPlayer) == 1);
  if (merged.empty() && holdsPlayer) {
    // The server knows no decorations of a player this device holds: saving three empty maps would
    // take the placed decorations away. The local maps stay, and the next sync sends them.
    engine::Log::Error(
        "ServerDec2LocalDec: the server sent no decorations for the player on this device; "
        "the local ones are kept");
    usedHomeDecoraItem = PlayerInfo::GetUsedDecoraItem();
    usedGardenDecoraItem = PlayerInfo::GetUsedDecoraItemGarden();
    usedPierDecoraItem = PlayerInfo::GetUsedDecoraItemPier();
    LocalDec2ServerDec();
    return;
  }
  // Valid entries are gathered apart because merged is being iterated. Key 105 is kept and goes to
  // garden slot 5; 110 is dropped. Replacing merged afterwards keeps dropped keys out of the next
  // sync.
  IntMap kept;
  for (const auto& [key, item] : merged) {
    if (!StoredSlotKey(key)) {
      engine::Log::Error("ServerDec2LocalDec: merged key ", key, " is no decoration slot; dropped");
      continue;
    }
    kept[key] = item;
    SceneSlot at = SplitMergedSlotKey(key);
    IntMap& map = at.scene == DecorScene::Home     ? usedHomeDecoraItem
                  : at.scene == DecorScene::Garden ? usedGardenDecoraItem
                                                   : usedPierDecoraItem;
    // Overwrites this one slot; local slots the server did not name stay as they are and are saved
    // with the rest.
    map[at.slot] = item;
  }
  merged = kept;
  // Copies: each save makes its map the instance's own.
  IntMap home = usedHomeDecoraItem, garden = usedGardenDecoraItem, pier = usedPierDecoraItem;
  PlayerInfo::SaveUsedDecoraItem(home);
  PlayerInfo::SaveUsedDecoraItemGarden(garden);
  PlayerInfo::SaveUsedDecoraItemPier(pier);
}

std::vector<std::pair<std::string, std::string>> User::SyncForm() {
  int32_t level = 1;
  // The level sent is 1 when none is stored and at most 100, so a stored 130 goes out as 100.
  if (auto lv = PlayerInfo::GetGameLv(1001)) level = std::min(lv->lv, 100);
  IntMap used = loginData ? loginData->usedDecoraItem : IntMap{};
  return {
      {"did", engine::platform::Device::UniqueId()},
      {"diamond", std::to_string(PlayerInfo::GetDiamondNum())},
      {"juice", std::to_string(PlayerInfo::GetFragmentNum())},
      {"life", std::to_string(PlayerInfo::GetLifeNum())},
      {"props", ToJson(PlayerInfo::GetPropInfo()).dump()},
      {"buyedDecoraItem", ToJson(PlayerInfo::GetBuyedDecoraItem()).dump()},
      {"usedDecoraItem", ToJson(used).dump()},
      {"level", std::to_string(level)},
  };
}

void User::SyncData() {
  const std::string& base = BaseFramework::AppConst::WebUrl();
  if (base.empty()) {
    engine::Log::Debug("SyncData: no game server (the setting webUrl is empty); nothing sent");
    return;
  }
  // Must come before SyncForm, which sends the merged map and does not look at the scene maps.
  LocalDec2ServerDec();
  if (!loginData) return;
  auto* http = Http();
  if (!http) {
    engine::Log::Error("SyncData: there is no HttpManager; nothing sent");
    return;
  }
  BaseFramework::HttpPostData form;
  // Taken right beside the form so that it equals the posted count; SyncCallback measures the
  // server's change against it.
  const int32_t sentDiamonds = PlayerInfo::GetDiamondNum();
  for (auto& [k, v] : SyncForm()) form.emplace_back(k, v);
  // The callback holds its own copy of the number. If sync 5 starts while 4 is still open, the
  // reply to 4 no longer matches syncNumber and is ignored.
  uint64_t number = ++syncNumber;
  const char* cmd = BaseFramework::HttpCMD::UserUpdateArchive;
  http->HttpPost(
      base + cmd, cmd,
      [number, sentDiamonds](const std::string& c, const std::string& data) {
        User& user = User::GetInstance();
        if (number != user.syncNumber) {
          engine::Log::Debug("SyncCallback>>>>>>>>", BaseFramework::Excerpt(data));
          engine::Log::Debug("SyncCallback: the reply of sync ", number, " is older than sync ",
                             user.syncNumber, "; ignored");
          return;
        }
        user.SyncCallback(c, data, sentDiamonds);
      },
      nullptr, form, 10, false, false);
}

// Decision: the server's diamond count is a delta against the count this sync sent.
// While a sync is in flight the player may spend or earn; setting the reply as it stands would undo
// that (100 sent, spent to 40, the reply 100 gives 100 back; earnings in flight vanish the same way).
// So the count becomes now + (reply - sent), held to 0..INT32_MAX. With no local change that is the
// server's count, so the server still wins; a correction by the server still lands; nothing done in
// flight is undone; the form is unchanged. Ignoring a reply whenever the count changed was rejected:
// it would drop a correction each time the player acted. Only the newest sync's reply counts.
void User::SyncCallback(const std::string&, const std::string& data, std::optional<int32_t> sent) {
  engine::Log::Debug("SyncCallback>>>>>>>>", BaseFramework::Excerpt(data));
  if (std::string why = BaseFramework::RefuseReply(data); !why.empty()) {
    engine::Log::Error("SyncCallback: the reply is refused unread (", why, "); nothing changes");
    return;
  }
  Json j = Json::parse(data, nullptr, false);
  // From here on, a reply without a zero errCode and a readable diamond count ends in silence and
  // leaves the count unchanged.
  if (j.is_discarded() || !j.is_object()) return;
  auto code = j.find("errCode");
  if (code == j.end()) return;
  auto errCode = Int32Of(*code);
  if (!errCode || *errCode != 0) return;
  auto d = j.find("diamond");
  if (d == j.end()) return;
  auto diamond = Int32Of(*d);
  if (!diamond) return;
  if (*diamond < 0) {
    engine::Log::Error("SyncCallback: the server's diamond count ", *diamond, " is negative; not stored");
    return;
  }
  const int32_t now = PlayerInfo::GetDiamondNum();
  // Worked in 64 bits so the subtraction cannot overflow. Sent 100, now 40, reply 120: delta 20,
  // stored 60. Sent 100, now 40, reply 50: delta -50, the sum -10 is stored as 0. Without sent,
  // delta is reply minus now, which stores the reply itself.
  const int64_t delta = int64_t{*diamond} - sent.value_or(now);
  PlayerInfo::SetDiamondNum(std::max(0, AddClamped(now, delta)));
}

}  // namespace Qz
