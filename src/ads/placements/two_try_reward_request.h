#pragma once

#include <string_view>

#include "ads/mediation/mediation_handler.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

namespace vexo {

class GameObject;

namespace placements {

// The delays of the reward buttons and panels: the first try 1 s after the press, the
// second 6 s after a first try that found nothing.
inline constexpr float kFirstTryDelay = 1;
inline constexpr float kSecondTryDelay = 6;

// How every reward placement asks for a rewarded video:
//  1. begin: "LoadReward" = 0, the waiting object opens (for placements that open it), and
//     the first try is scheduled;
//  2. first try: show with a new reward callback. The ad manager answers through
//     "LoadReward" before it returns; not 0 means an ad is on screen, so the waiting object
//     closes. On 0 a load is requested and the second try is scheduled;
//  3. second try: show with another new callback and close the waiting object whatever
//     the answer. There is no third.
// The reward is paid only from the callback, which the manager runs when the ad was
// watched, possibly long after the waiting object closed.
//
// The tries are scheduled by name, so the owner lists them as methods and forwards them
// here; `Steps` names them.
class TwoTryRewardRequest {
  public:
    struct Steps {
        std::string_view first_try;
        std::string_view second_try;
        bool opens_waiting_object;  // false: the waiting object is only closed
    };
    constexpr explicit TwoTryRewardRequest(Steps steps) : steps_(steps) {}

    void begin(Component& owner, const Ref<GameObject>& waiting, float first_try_delay) const;
    void first_try(Component& owner, const Ref<GameObject>& waiting, float second_try_delay,
                   RewardUserDelegate reward) const;
    void second_try(Component& owner, const Ref<GameObject>& waiting,
                    RewardUserDelegate reward) const;

  private:
    Steps steps_;
};

}  // namespace placements
}  // namespace vexo
