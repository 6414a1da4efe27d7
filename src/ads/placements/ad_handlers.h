#pragma once

#include "ads/mediation/mediation_handler.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace vexo {

// A button target that shows an interstitial through the scene's ad-mediation object.
class AdsHandler : public Reflected<AdsHandler> {
  public:
    static void describe(TypeBuilder<AdsHandler>& t);

    Ref<MediationHandler> mediationHandler;  // the first one in the scene, found when created

    void awake() override;
    void showAD();
};

// Shows the medium banner while its object is enabled; when it is disabled, hides it and,
// outside the scenes at build indices 2 to 5, brings the small banner back at the top.
class MediumBannerHandler : public Reflected<MediumBannerHandler> {
  public:
    static void describe(TypeBuilder<MediumBannerHandler>& t);

    Ref<MediationHandler> mediationHandler;  // the first one in the scene, found when created

    void awake() override;
    void on_enable() override;
    void on_disable() override;
};

}  // namespace vexo
