/*
 * Each enabling starts the hide-and-show cycle afresh with the full delay; null entries in the
 * list are skipped both times.
 */
#include "services/DelayShow.h"

namespace Kelvorin {

void DelayShow::Fields(engine::FieldVisitor& v) {
  Behaviour::Fields(v);
  v("delayShown", delayShown)("Delay", Delay);
}

void DelayShow::OnEnable() {
  for (auto& go : delayShown)
    if (go) go->SetActive(false);
  CancelInvoke("Show");
  Invoke("Show", Delay, [this] {
    for (auto& go : delayShown)
      if (go) go->SetActive(true);
  });
}

}  // namespace Kelvorin
