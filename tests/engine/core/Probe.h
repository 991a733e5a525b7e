// A behaviour that writes each hook it receives to a shared journal, with optional actions per hook.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/App.h"
#include "engine/core/Behaviour.h"

namespace coretest {

using Journal = std::vector<std::string>;

class Probe : public engine::Behaviour {
 public:
  Probe(Journal* journal, std::string id) : journal_(journal), id_(std::move(id)) {}

  std::function<void(Probe*)> onAwake, onEnable, onStart, onUpdate, onLateUpdate, onDisable, onDestroy;

  void Awake() override { Note("Awake", onAwake); }
  void OnEnable() override { Note("OnEnable", onEnable); }
  void Start() override { Note("Start", onStart); }
  void FixedUpdate() override { Note("FixedUpdate", nullptr); }
  void Update() override { Note("Update", onUpdate); }
  void LateUpdate() override { Note("LateUpdate", onLateUpdate); }
  void OnDisable() override { Note("OnDisable", onDisable); }
  void OnDestroy() override { Note("OnDestroy", onDestroy); }
  void OnApplicationFocus(bool focus) override { Note(focus ? "Focus(true)" : "Focus(false)", nullptr); }
  void OnApplicationQuit() override { Note("Quit", nullptr); }

  void Write(const std::string& what) { journal_->push_back(id_ + "." + what); }
  const std::string& id() const { return id_; }
  bool recordFixed = false;

 private:
  void Note(const char* hook, const std::function<void(Probe*)>& action) {
    if (std::string(hook) == "FixedUpdate" && !recordFixed) return;
    Write(hook);
    if (action) action(this);
  }
  Journal* journal_;
  std::string id_;
};

// Takes the journal's lines so far, leaving it empty: one frame's lines per check.
inline Journal Take(Journal& j) {
  Journal out;
  out.swap(j);
  return out;
}

}  // namespace coretest
