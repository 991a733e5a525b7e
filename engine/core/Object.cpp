/*
 * Gives each object an id and a shared Life flag, and passes the static destroy and keep requests
 * to the current World after dropping null or dead objects. Refs share ownership of the Life, so
 * clearing its flag in the destructor makes them answer null even after the object's memory is
 * gone.
 */
#include "engine/core/Object.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {
int gNextInstanceId = 1;
}  // namespace

Object::Object() : life_(std::make_shared<Life>()), instanceId_(gNextInstanceId++) {}
Object::Object(std::string name)
    : name_(std::move(name)), life_(std::make_shared<Life>()), instanceId_(gNextInstanceId++) {}
// The copy gets its own Life, so destroying the original leaves Refs to the copy valid.
Object::Object(const Object& other)
    : name_(other.name_), life_(std::make_shared<Life>()), instanceId_(gNextInstanceId++) {}
Object::~Object() {
  life_->alive = false;
}

void Object::Destroy(Object* obj, float delaySeconds) {
  if (!obj || !obj->alive()) return;
  CurrentWorld().RequestDestroy(obj, delaySeconds);
}

void Object::DestroyImmediate(Object* obj) {
  if (!obj || !obj->alive()) return;
  CurrentWorld().DestroyNow(obj);
}

void Object::DontDestroyOnLoad(Object* obj) {
  if (!obj || !obj->alive()) return;
  GameObject* go = dynamic_cast<GameObject*>(obj);
  if (!go)
    if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
  if (!go) return;
  if (go->transform()->parent()) {
    Log::Warning("DontDestroyOnLoad only works for root objects: '", go->name(), "'");
    return;
  }
  CurrentWorld().MarkSurvivor(go);
}

}  // namespace engine
