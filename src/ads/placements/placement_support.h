#pragma once

#include <string_view>

#include "ads/mediation/mediation_handler.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace vexo {

class AdmobAdsManager;

namespace placements {

// The running ad manager. It lives in the start-up scene and survives every later load, so
// a run without it is a set-up fault (a scene started on its own): that is reported, and
// the placement carries on as if no ad were loaded.
AdmobAdsManager* ad_manager(const Component& caller);

// A fault in a placement's scene data, named with the type and the object's path.
void report_scene_fault(const Component& caller, std::string_view what);

// The ad-mediation object that a button handler talks to: the first one in the scene.
Ref<MediationHandler> find_mediation_handler(const Component& caller);

// A new reward callback bound to `placement.Chk_Coins()`. The reward can come long after
// the request; if the placement is gone by then, nothing is paid.
template <class T>
RewardUserDelegate reward_callback(T& placement) {
    Ref<T> self(placement);
    return [self] {
        if (T* p = self.get())
            p->Chk_Coins();
    };
}

}  // namespace placements
}  // namespace vexo
