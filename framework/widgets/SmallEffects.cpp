/*
 * The behaviours here are independent of each other, and most advance their own state in Update
 * after a set-up in Awake, Start or OnEnable. The background prop has no Update: the end of its
 * animation starts a timed coroutine, which plays it again. The camera shake keeps its duration
 * and amplitude in one record per App, so other code can start a shake without holding the
 * component.
 */
#include "framework/widgets/SmallEffects.h"

#include <cmath>
#include <cstdio>

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Input.h"

namespace Nrt {

void ImageAnimation::Awake() {
  manimg = GetComponent<engine::canvas::Image>();
  index = 0;
  tim = 0;
  play_state = State::idle;
  isplay = false;
  waittim = 1.0f / frame_number;
  if (!manimg) {
    engine::Log::Error("Image为空，请添加Image组件！！！");
    return;
  }
  if (sprit_arr.empty()) {
    engine::Log::Error("sprite数组为0，请给sprite数组添加元素！！！");
    return;
  }
  // Set only once an image and at least one frame exist; Show and Update rely on it before
  // indexing sprit_arr. Leaving play_state idle with isplay true makes the first Update begin the
  // animation.
  ready_ = true;
  Show(0);
  isplay = true;
}

void ImageAnimation::Show(int frame) {
  if (!ready_ || !manimg) return;
  manimg->sprite = sprit_arr[static_cast<size_t>(frame)];
  manimg->SetVerticesDirty();
}

void ImageAnimation::Stop() {
  play_state = State::idle;
  isplay = false;
  index = 0;
  tim = 0;
  if (!manimg) {
    engine::Log::Error("Image为空，请赋值");
    return;
  }
  Show(0);
}

// Enters playing directly, so Update skips its start transitions; the first frame appears at the
// next Update.
void ImageAnimation::Replay() {
  play_state = State::playing;
  isplay = true;
  index = 0;
  tim = 0;
}

void ImageAnimation::Update() {
  if constexpr (kDebugKeys) {
    using engine::render::Input;
    if (Input::GetKeyDown("A")) isplay = true;
    if (Input::GetKeyDown("S")) Replay();
    if (Input::GetKeyDown("D")) Stop();
    if (Input::GetKeyDown("P")) Pause();
  }
  // Play only sets isplay, and the change of state happens here: leaving pause keeps index, while
  // leaving idle restarts at frame 0. Both clear tim, so the current frame gets its full waiting
  // time.
  if (play_state == State::pause && isplay) {
    play_state = State::playing;
    tim = 0;
  } else if (play_state == State::idle && isplay) {
    index = 0;
    play_state = State::playing;
    tim = 0;
  } else if (play_state != State::playing && !isplay) {
    return;
  }
  if (!ready_) return;
  if (isplay) {
    tim += engine::Time::deltaTime();
    // At 30 frames a second waittim is about 0.033, so a rendered frame of 0.1 seconds still
    // advances one picture, not three.
    if (engine::Time::Reached(tim, waittim)) {
      ++index;
      tim = 0;
    }
  }
  if (index >= static_cast<int>(sprit_arr.size())) {
    index = 0;
    // The state is reset before the callback runs, so a callback that calls Play or Replay is not
    // undone afterwards.
    if (condition == State1::once) {
      Show(0);
      play_state = State::idle;
      isplay = false;
      if (onCompleteEvent) onCompleteEvent();
    }
  }
  Show(index);
}

}  // namespace Nrt

// ---- bgAnimaPlay ----

const char* bgAnimaPlay::AnimationName(bgType type) {
  switch (type) {
    case bgType::leaf1:
      return "leaf1";
    case bgType::leaf2:
      return "leaf2";
    default:
      return "bottle";
  }
}

// Starts the animation rather than changing a time scale; both OnEnable and playAgain use it to
// begin a run.
void bgAnimaPlay::SetTimeScale() {
  if (!skelAnima) skelAnima = GetComponent<engine::anim::ArmatureComponent>();
  if (!skelAnima) {
    engine::Log::Error("bgAnimaPlay: no armature on ", gameObject()->name());
    return;
  }
  An = &skelAnima->animation();
  An->Play(AnimationName(Type), 1);
}

// A nonzero dbDelegate means the listener is registered, which keeps OnEnable and Start from
// adding it twice. The listener captures this, so OnDisable has to remove it.
void bgAnimaPlay::Subscribe() {
  if (dbDelegate) return;
  if (!skelAnima) skelAnima = GetComponent<engine::anim::ArmatureComponent>();
  if (!skelAnima) return;
  dbDelegate =
      skelAnima->AddEventListener("complete", [this](const std::string& type, const std::string& animation) {
        OnAnimationEventHandler(type, animation);
      });
}

void bgAnimaPlay::OnEnable() {
  SetTimeScale();
  // After a disable the listener is gone: take it again, or the prop would never replay.
  if (started_) Subscribe();
}

void bgAnimaPlay::Start() {
  started_ = true;
  Subscribe();
}

void bgAnimaPlay::OnDisable() {
  // Cancels a replay still in its pause, so that it cannot start the animation on a disabled prop.
  if (waiting_) StopCoroutine(waiting_);
  waiting_ = {};
  if (dbDelegate && skelAnima) skelAnima->RemoveEventListener("complete", dbDelegate);
  dbDelegate = 0;
}

void bgAnimaPlay::OnAnimationEventHandler(const std::string& type, const std::string&) {
  if (type != "complete" || !gameObject()->activeInHierarchy()) return;
  waiting_ = StartCoroutine(playAgain());
}

engine::Step bgAnimaPlay::playAgain() {
  // Real time keeps the pause at 5 seconds even when game time is slowed or stopped. The run
  // started next ends in another "complete" event, which keeps the cycle going.
  co_await engine::WaitRealtime{kPause};
  SetTimeScale();
}

// ---- CameraShake ----

namespace {
struct ShakeState {
  float duration = 0;
  float amount = 0.7f;
};
ShakeState& Shake() {
  return engine::App::Current().Singleton<ShakeState>();
}
}  // namespace

float& CameraShake::shakeDuration() {
  return Shake().duration;
}
float& CameraShake::shakeAmount() {
  return Shake().amount;
}

void CameraShake::Awake() {
  if (!camTransform) camTransform = transform();
}

void CameraShake::OnEnable() {
  if (!camTransform) camTransform = transform();
  // Taken anew at each enable as the rest position. While the amplitude is 0, Update writes it
  // back every frame, so other moves of this transform do not last.
  originalPos = camTransform->localPosition();
}

void CameraShake::Update() {
  engine::Transform* t = camTransform.get();
  if (!t) return;
  float dt = engine::Time::deltaTime();
  if (shakeDuration() > 0) {
    // Each offset starts from originalPos, not from the current position, so the shakes do not add
    // up to a drift.
    t->SetLocalPosition(originalPos + engine::App::Current().random().InsideUnitSphere() * shakeAmount());
    shakeDuration() -= dt * decreaseFactor;
  }
  // With duration 1, amount 0.5 and decreaseFactor 1, the amplitude is used up after about half a
  // second; the next Update then clears the duration too and ends the shake early.
  if (shakeAmount() > 0) {
    shakeAmount() -= dt * decreaseFactor;
  } else {
    shakeAmount() = 0;
    shakeDuration() = 0;
    t->SetLocalPosition(originalPos);
  }
}

// ---- SimpleLightFlicker ----

void SimpleLightFlicker::Start() {
  ulight = GetComponent<engine::canvas::Light>();
  // Game time keeps growing past the curve's last key, so the curve has to wrap to go on
  // flickering.
  intensityCurve.postWrapMode = engine::anim::WrapMode::Loop;
}

void SimpleLightFlicker::Update() {
  engine::canvas::Light* light = ulight.get();
  if (!light) return;
  float value = intensityCurve.Evaluate(engine::Time::time() * speed) * curveMultiplier;
  // One second in, fadeIn is about 0.5, so a curve value of 1.2 gives 0.6. The limit to 0..1
  // applies only during the fade.
  if (fadeIn <= 1) {
    fadeIn += engine::Time::deltaTime() / 2;
    light->intensity = engine::Mathf::Clamp(value * fadeIn, 0.0f, 1.0f);
  } else {
    light->intensity = value;
  }
}

// ---- PL_RandomRotate ----

void PL_RandomRotate::Start() {
  randomRot();
  // The repeating call finds the method by this name, so it is registered first.
  RegisterMethod("randomRot", [this] { randomRot(); });
  InvokeRepeating("randomRot", 0, rotateEverySecond);
}

void PL_RandomRotate::randomRot() {
  auto& random = engine::App::Current().random();
  rotTarget = engine::Quaternion::Euler(random.Range(0.0f, 360.0f), random.Range(0.0f, 360.0f),
                                        random.Range(0.0f, 360.0f));
}

void PL_RandomRotate::Update() {
  // Each frame covers a deltaTime share of the remaining turn: 2% at 0.02 seconds, or about 64%
  // after one second, so the motion slows as it nears the target.
  transform()->SetRotation(
      engine::Quaternion::Lerp(transform()->rotation(), rotTarget, engine::Time::deltaTime()));
}

// ---- the frame-rate counters ----

namespace {
std::string TwoDecimals(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(v));
  return text;
}
}  // namespace

void FramesPerSecond::Start() {
  timeleft = updateInterval;
  _textMesh = GetComponent<engine::canvas::Text>();
}

void FramesPerSecond::Update() {
  float dt = engine::Time::deltaTime();
  timeleft -= dt;
  // A stopped clock (time scale 0) has no rate to add.
  if (dt > 0) accum += engine::Time::timeScale() / dt;
  ++frames;
  if (timeleft <= 0) {
    if (auto* text = _textMesh.get()) text->SetText("FPS " + TwoDecimals(frames > 0 ? accum / frames : 0));
    accum = 0;
    frames = 0;
    timeleft = updateInterval;
  }
}

void ShowFPS::Start() {
  f_LastInterval = engine::Time::realtimeSinceStartup();
  i_Frames = 0;
}

void ShowFPS::Update() {
  ++i_Frames;
  float now = engine::Time::realtimeSinceStartup();
  if (now > f_LastInterval + f_UpdateInterval) {
    // Divides by the time really elapsed, not the nominal interval: 31 frames in 0.51 seconds give
    // 60.78.
    f_Fps = static_cast<float>(i_Frames) / (now - f_LastInterval);
    i_Frames = 0;
    f_LastInterval = now;
  }
  // No immediate-mode pass here: the label is written each frame.
  if (auto* text = fpsText.get()) text->SetText("FPS:" + TwoDecimals(f_Fps));
}
