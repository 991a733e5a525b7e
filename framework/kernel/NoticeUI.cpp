/*
 * Holds the handlers of each event id and calls them on a broadcast. Registering and unregistering
 * compare handlers by identity, while a broadcast walks a copy of the id's list. The copy and the
 * table share their Entry objects, so a removal made by a handler in mid-broadcast reaches the
 * copy through the removed mark.
 */
#include "framework/kernel/NoticeUI.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Snapshots.h"

namespace Qz {
namespace {

struct Entry {
  NoticeCall call;
  bool removed = false;
};

struct NoticeTable {
  // An id is in the table only while its list is non-empty.
  std::unordered_map<int32_t, std::vector<std::shared_ptr<Entry>>> calls;
  engine::Snapshots<std::shared_ptr<Entry>> snapshots;  // the lists being called
};

NoticeTable& Table() {
  return engine::App::Current().Singleton<NoticeTable>();
}

std::atomic<uintptr_t> gNextOwnId{1};
const int kOwnIdentity = 0;  // the owner address of handlers made by From()

}  // namespace

// One shared owner address and a fresh number form the identity, so a second From on the same
// callable gives a different handler. Unregistering needs the returned call or a copy of it.
NoticeCall NoticeCall::From(Fn fn) {
  return Of(&kOwnIdentity, gNextOwnId.fetch_add(1), std::move(fn));
}

void NoticeCall::operator()(NoticeID id, const NoticeArgs& args) const {
  if (!fn_) throw std::runtime_error("Object reference not set to an instance of an object (null handler)");
  fn_(id, args);
}

bool NoticeCall::operator==(const NoticeCall& other) const {
  if (target_ != other.target_) return false;
  // A null type means a default-constructed handler. std::function cannot be compared with
  // another, so otherwise the type and the key bytes decide.
  if (fnType_ == nullptr || other.fnType_ == nullptr) return fnType_ == other.fnType_ && !fn_ && !other.fn_;
  return *fnType_ == *other.fnType_ && fnKey_ == other.fnKey_;
}

void NoticeUI::RegisterNotice(NoticeID noticeId, const NoticeCall& onEvent) {
  // This may create an empty list, but then no duplicate is found and the push_back fills it.
  auto& list = Table().calls[static_cast<int32_t>(noticeId)];
  for (auto& e : list)
    if (e->call == onEvent) return;
  list.push_back(std::make_shared<Entry>(Entry{onEvent, false}));
}

void NoticeUI::UnRegisterNotice(NoticeID noticeId, const NoticeCall& onEvent) {
  auto& calls = Table().calls;
  auto it = calls.find(static_cast<int32_t>(noticeId));
  if (it == calls.end()) return;
  auto& list = it->second;
  auto pos = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e->call == onEvent; });
  if (pos != list.end()) {
    (*pos)->removed = true;
    list.erase(pos);
  }
  if (list.empty()) calls.erase(it);
}

void NoticeUI::Broadcast(NoticeID noticeId, const NoticeArgs& objects) {
  NoticeTable& table = Table();
  auto it = table.calls.find(static_cast<int32_t>(noticeId));
  if (it == table.calls.end()) return;
  // The list as it was: a handler may add or remove handlers.
  auto lease = table.snapshots.Take();
  std::vector<std::shared_ptr<Entry>>& snapshot = lease.list();
  // With A, B and C registered in that order, C runs first; if it unregisters B and adds D, B is
  // skipped, A still runs and D waits for the next broadcast. The table iterator is not used after
  // this copy, since a handler may erase the id.
  snapshot.assign(it->second.begin(), it->second.end());
  for (auto e = snapshot.rbegin(); e != snapshot.rend(); ++e) {
    if ((*e)->removed) continue;
    try {
      (*e)->call(noticeId, objects);
    } catch (const std::exception& ex) {
      // The message, then where it came from, with no separator.
      engine::Log::Error(ex.what(), "\n  at Qz.NoticeUI.Broadcast(", NoticeIDName(noticeId), ")");
    } catch (...) {
      engine::Log::Error("unknown exception", "\n  at Qz.NoticeUI.Broadcast(", NoticeIDName(noticeId), ")");
    }
  }
}

bool NoticeUI::HasNotice(NoticeID noticeId) {
  return Table().calls.count(static_cast<int32_t>(noticeId)) > 0;
}

size_t NoticeUI::HandlerCount(NoticeID noticeId) {
  auto& calls = Table().calls;
  auto it = calls.find(static_cast<int32_t>(noticeId));
  return it == calls.end() ? 0 : it->second.size();
}

}  // namespace Qz
