// A lazily made instance of T, one per running App (a fresh App starts from nothing).
#pragma once

#include "engine/core/App.h"

namespace BaseFramework {

template <class T>
class Singleton {
 public:
  static T& Instance() { return engine::App::Current().Singleton<T>(); }
  static T& GetInstance() { return Instance(); }
};

}  // namespace BaseFramework
