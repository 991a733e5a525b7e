// Small behaviours of scene objects, set up in the scene and driven by the engine's per-frame calls:
// a frame-by-frame picture animation, ambient skeletal animations that replay after a pause, a camera
// shake, a flickering light, a randomly turning object, two frame-rate counters and an empty start
// component.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Armature.h"
#include "engine/anim/Curve.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/Text.h"
#include "engine/core/Behaviour.h"

namespace Nrt {

// Shows the frames one after the other on the image of its object, frame_number frames a second
// (at most one frame per rendered frame; time left over is dropped), once or looping. It starts by
// itself once set up. In debug builds the keys A (play), S (replay), D (stop) and P (pause) drive it.
class ImageAnimation : public engine::Behaviour {
 public:
  enum class State1 { once = 0, loop = 1 };
  enum class State { idle = 0, playing = 1, pause = 2 };
#ifdef NDEBUG
  static constexpr bool kDebugKeys = false;
#else
  static constexpr bool kDebugKeys = true;
#endif

  ImageAnimation() = default;
  explicit ImageAnimation(std::vector<engine::canvas::SpriteRef> frames, float framesPerSecond = 30,
                          State1 mode = State1::once)
      : condition(mode), sprit_arr(std::move(frames)), frame_number(framesPerSecond) {}

  State1 condition = State1::once;
  State play_state = State::idle;
  engine::Ref<engine::canvas::Image> manimg;
  std::vector<engine::canvas::SpriteRef> sprit_arr;
  float frame_number = 30;
  float waittim = 1.0f / 30;
  std::function<void()> onCompleteEvent;
  int index = 0;
  float tim = 0;
  bool isplay = false;
  bool Play_Awake = true;  // no effect: the animation always starts after set-up

  void Awake() override;
  void Update() override;

  void Play() {
    isplay = true;
  }
  void Pause() {
    play_state = State::pause;
    isplay = false;
  }
  void Stop();
  void Replay();

 private:
  void Show(int frame);
  bool ready_ = false;  // set up with an image and frames
};

}  // namespace Nrt

// Ambient animation of a background prop ("bottle", "leaf1" or "leaf2" of the armature on its
// object): played once each time the component is enabled, and again 5 real seconds after each end.
class bgAnimaPlay : public engine::Behaviour {
 public:
  enum class bgType { bottle = 0, leaf1 = 1, leaf2 = 2 };
  bgType Type = bgType::bottle;
  static constexpr float kPause = 5;

  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

  void SetTimeScale();
  engine::Step playAgain();
  void OnAnimationEventHandler(const std::string& type, const std::string& animation);
  static const char* AnimationName(bgType type);

 private:
  void Subscribe();
  engine::Ref<engine::anim::ArmatureComponent> skelAnima;
  engine::anim::ArmatureAnimation* An = nullptr;
  int dbDelegate = 0;
  engine::Coroutine waiting_;
  bool started_ = false;
};

// Shakes its transform while the shared duration lasts; another component starts a shake by setting
// both shared values. Amplitude and duration run down together; when the amplitude reaches 0 the
// transform is back where it was when the component was enabled.
class CameraShake : public engine::Behaviour {
 public:
  static float& shakeDuration();                // 0 at first
  static float& shakeAmount();                  // 0.7 at first
  engine::Ref<engine::Transform> camTransform;  // none: the component's own
  float decreaseFactor = 1;
  engine::Vector3 originalPos;

  void Awake() override;
  void OnEnable() override;
  void Update() override;
};

// The light's intensity follows a repeating curve of game time, faded in over 2 seconds.
class SimpleLightFlicker : public engine::Behaviour {
 public:
  engine::anim::AnimationCurve intensityCurve;
  float speed = 1;
  float curveMultiplier = 1;
  float fadeIn = 0;
  void Start() override;
  void Update() override;

 private:
  engine::Ref<engine::canvas::Light> ulight;
};

// Turns toward a random rotation, a new one every rotateEverySecond seconds.
class PL_RandomRotate : public engine::Behaviour {
 public:
  engine::Quaternion rotTarget;
  float rotateEverySecond = 1;
  void Start() override;
  void Update() override;
  void randomRot();
};

// "FPS " and the average of time scale / frame time over each interval, on the text of its object.
class FramesPerSecond : public engine::Behaviour {
 public:
  float updateInterval = 0.5f;
  float accum = 0;
  int frames = 0;
  float timeleft = 0;
  void Start() override;
  void Update() override;

 private:
  engine::Ref<engine::canvas::Text> _textMesh;
};

// "FPS:" and the frames per real second over each interval, on fpsText.
class ShowFPS : public engine::Behaviour {
 public:
  float f_UpdateInterval = 0.5f;
  float f_LastInterval = 0;
  int i_Frames = 0;
  float f_Fps = 0;
  engine::Ref<engine::canvas::Text> fpsText;
  void Start() override;
  void Update() override;
};

// An empty start component.
class OpenGame : public engine::Behaviour {
 public:
  void Start() override {}
  void Update() override {}
  void GotoGame() {}
};
