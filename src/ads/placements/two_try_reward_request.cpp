/*
 * Carries out the steps of a rewarded video request on behalf of an owning component. The object
 * keeps no progress of its own: the owner's scheduled calls lead from one step to the next, and
 * the saved "LoadReward" value carries the ad manager's answer.
 */
#include "ads/placements/two_try_reward_request.h"

#include "ads/mediation/admob_ads_manager.h"
#include "ads/placements/placement_support.h"
#include "gameplay/game_manager.h"
#include "gameplay/saved_keys.h"
#include "platform/engine/engine.h"

namespace vexo::placements {

void TwoTryRewardRequest::begin(Component& owner, const Ref<GameObject>& waiting,
                                float first_try_delay) const {
    // A nonzero value left by an earlier request would make the first try believe that an ad was
    // showing.
    keys::LoadReward.write(owner.engine().store(), 0);
    if (steps_.opens_waiting_object)
        set_active(waiting, true);
    owner.invoke(steps_.first_try, first_try_delay);
}

void TwoTryRewardRequest::first_try(Component& owner, const Ref<GameObject>& waiting,
                                    float second_try_delay, RewardUserDelegate reward) const {
    AdmobAdsManager* ads = ad_manager(owner);
    if (ads)
        ads->ShowRewardedVideo(std::move(reward));
    // The manager writes its answer before it returns; with no tier in use it writes
    // nothing and the 0 of `begin` stands.
    if (keys::LoadReward.read(owner.engine().store()) != 0) {
        set_active(waiting, false);
        return;
    }
    if (ads)
        ads->LoadRewardedVideo();
    // Scheduled even without an ad manager, because the second try is then what closes the waiting
    // object.
    owner.invoke(steps_.second_try, second_try_delay);
}

void TwoTryRewardRequest::second_try(Component& owner, const Ref<GameObject>& waiting,
                                     RewardUserDelegate reward) const {
    if (AdmobAdsManager* ads = ad_manager(owner))
        ads->ShowRewardedVideo(std::move(reward));
    set_active(waiting, false);
}

}  // namespace vexo::placements
