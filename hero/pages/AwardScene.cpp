// The scene components of the new-player award, the quit notice and the scene's markers (the award
// page's file is resources/Hero/NewHandAward.json; its button sits on the hub).
#include "engine/design/DesignComponents.h"
#include "hero/pages/NewHandAward.h"
#include "hero/pages/SceneFile.h"
#include "hero/pages/SceneMarkers.h"
#include "hero/pages/UtilPage.h"

namespace Qz {
namespace {

using engine::GameObject;
using engine::design::Fields;
using engine::design::Link;
using engine::design::LinkEach;
using engine::design::LinkObject;
using engine::design::Register;

// The builders here share one order: check the field names, attach the component, then fill it. A
// false from Only therefore leaves obj without the component, while a field that fails later
// returns false with the component already attached.
bool BuildNewHandAwardButton(GameObject& obj, Fields& f) {
  if (!f.Only({"awardButton", "audioManager", "remainTime", "timeTotal"})) return false;
  auto* b = obj.AddComponent<NewHandAwardButton>();
  // f.Int works on a local that starts at the component's own default, and the member is written
  // only once f.Int has succeeded.
  int total = b->timeTotal;
  if (!f.Int("timeTotal", total)) return false;
  b->timeTotal = total;
  return LinkObject(f, "awardButton", obj, b->awardButton) && Link(f, "audioManager", obj, b->audioManager) &&
         Link(f, "remainTime", obj, b->remainTime);
}

bool BuildNewHandAwardPage(GameObject& obj, Fields& f) {
  if (!f.Only({"backButton", "adButton", "confirmButton", "audioManager", "confirmWindow", "utilPage",
               "topNumsPageObject", "newHandAwardButton"}))
    return false;
  auto* p = obj.AddComponent<NewHandAwardPage>();
  // The && chain stops at the first link that fails, so the members after it are not linked and
  // keep their initial values.
  return LinkObject(f, "backButton", obj, p->backButton) && LinkObject(f, "adButton", obj, p->adButton) &&
         LinkObject(f, "confirmButton", obj, p->confirmButton) &&
         Link(f, "audioManager", obj, p->audioManager) &&
         LinkObject(f, "confirmWindow", obj, p->confirmWindow) && Link(f, "utilPage", obj, p->utilPage) &&
         Link(f, "topNumsPageObject", obj, p->topNumsPageObject) &&
         Link(f, "newHandAwardButton", obj, p->newHandAwardButton);
}

bool BuildQuitWindow(GameObject& obj, Fields& f) {
  if (!f.Only({"components", "showText", "fadingSpeed"})) return false;
  auto* w = obj.AddComponent<QuitWindow>();
  return LinkEach(f, "components", obj, w->components) && Link(f, "showText", obj, w->showText) &&
         f.Number("fadingSpeed", w->fadingSpeed);
}

bool BuildReplay(GameObject& obj, Fields& f) {
  if (!f.Only({"recordButton", "previewButton", "discardButton"})) return false;
  auto* r = obj.AddComponent<Replay>();
  return LinkObject(f, "recordButton", obj, r->recordButton) &&
         LinkObject(f, "previewButton", obj, r->previewButton) &&
         LinkObject(f, "discardButton", obj, r->discardButton);
}

// One template serves the markers that have no settings: Only gets an empty list, and attaching
// the component is the whole job. Another marker of this kind needs just its own Register line
// below.
template <class Marker>
bool BuildMarker(GameObject& obj, Fields& f) {
  if (!f.Only({})) return false;
  obj.AddComponent<Marker>();
  return true;
}

}  // namespace

// Ties each component name to its builder, so it has to run before a design that uses these names
// is built. The strings are the names the design files use; renaming a class does not change them.
void RegisterAwardComponents() {
  Register("NewHandAwardButton", BuildNewHandAwardButton);
  Register("NewHandAwardPage", BuildNewHandAwardPage);
  Register("QuitWindow", BuildQuitWindow);
  Register("Replay", BuildReplay);
  Register("GuideBox", BuildMarker<GuideBox>);
  Register("GuideObj", BuildMarker<GuideObj>);
}

}  // namespace Qz
