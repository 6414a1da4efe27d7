#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ads/mediation/ads_sdk.h"
#include "platform/engine/component.h"
#include "platform/engine/static_ref.h"

namespace vexo {

// The stand-alone single-slot app-open manager: loads an ad whenever the app gains or
// loses focus and shows it whenever the app is paused or resumed. It shares nothing with
// AdmobAdsManager and tests neither the ads-off setting nor the network. Every SDK
// callback of it acts directly in the SDK's callback.
class AppOpenAdManager : public Reflected<AppOpenAdManager> {
  public:
    static void describe(TypeBuilder<AppOpenAdManager>& t);
    AppOpenAdManager();
    ~AppOpenAdManager() override;

    static inline StaticRef<AppOpenAdManager> instance;
    // The instance, first making a bare manager of its own when there is none.
    static AppOpenAdManager& Instance(Engine& engine);

    std::shared_ptr<ads::AppOpenAd> ad;
    double loadTime = 0;  // UTC seconds since the epoch
    bool isShowingAd = false;
    bool ADs_Test = false;
    std::string ID_Test;
    std::vector<std::string> ID;  // the first three are drawn from
    int32_t xXx = 0;
    std::string AD_UNIT_ID;

    void on_application_focus(bool focused) override;
    void on_application_pause(bool paused) override;
    void on_destroy() override;

    void LoadAd();
    void ShowAdIfAvailable();
    // An ad is stored and less than 4 hours old.
    bool IsAdAvailable() const;
    void chk();

    void HandleAdDidDismissFullScreenContent();
    void HandleAdFailedToPresentFullScreenContent(const ads::AdError& error);
    void HandleAdDidPresentFullScreenContent();
    void HandleAdDidRecordImpression();
    void HandlePaidEvent(const ads::AdValue& value);

  private:
    struct Life {
        AppOpenAdManager* self;
    };
    void load_result(std::shared_ptr<ads::AppOpenAd> loaded, const ads::AdError* error);

    ads::MobileAds* sdk_ = nullptr;
    std::shared_ptr<Life> life_;
    bool ad_bound_ = false;
};

}  // namespace vexo
