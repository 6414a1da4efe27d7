/*
 * Describes AdmobId to the engine's record system by pairing the text name of each identifier with
 * the member that holds it, so that scene data can fill the struct by name.
 */
#include "ads/mediation/admob_id.h"

namespace vexo {

const RecordInfo& AdmobId::record() {
    using A = AdmobId;
    // Built on the first call and kept for the rest of the run; the language makes that first
    // initialisation run once even when threads race to it. The text and the member pointer are
    // written separately, so the compiler checks only the pointer: a mistyped text still builds. A
    // member added to the struct needs its own row here to be part of the description.
    static const RecordInfo info =
        RecordBuilder<A>("AdmobId")
            .field("ADMOB_APP_ID", &A::ADMOB_APP_ID)
            .field("ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM", &A::ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM)
            .field("ADMOB_INTERTITIAL_AD_ID_MEDIUM_ECPM", &A::ADMOB_INTERTITIAL_AD_ID_MEDIUM_ECPM)
            .field("ADMOB_INTERTITIAL_AD_ID_LOW_ECPM", &A::ADMOB_INTERTITIAL_AD_ID_LOW_ECPM)
            .field("ADMOB_VIDEO_AD_ID_HIGH_ECPM", &A::ADMOB_VIDEO_AD_ID_HIGH_ECPM)
            .field("ADMOB_VIDEO_AD_ID_MEDIUM_ECPM", &A::ADMOB_VIDEO_AD_ID_MEDIUM_ECPM)
            .field("ADMOB_VIDEO_AD_ID_LOW_ECPM", &A::ADMOB_VIDEO_AD_ID_LOW_ECPM)
            .field("ADMOB_BANNER_AD_ID_HIGH__ECPM", &A::ADMOB_BANNER_AD_ID_HIGH__ECPM)
            .field("ADMOB_BANNER_AD_ID_MEDIUM__ECPM", &A::ADMOB_BANNER_AD_ID_MEDIUM__ECPM)
            .field("ADMOB_BANNER_AD_ID_LOW__ECPM", &A::ADMOB_BANNER_AD_ID_LOW__ECPM)
            .field("ADMOB_MEDIUMBANNER_AD_ID_HIGH__ECPM", &A::ADMOB_MEDIUMBANNER_AD_ID_HIGH__ECPM)
            .field("ADMOB_MEDIUMBANNER_AD_ID_MEDIUM__ECPM",
                   &A::ADMOB_MEDIUMBANNER_AD_ID_MEDIUM__ECPM)
            .field("ADMOB_MEDIUMBANNER_AD_ID_LOW__ECPM", &A::ADMOB_MEDIUMBANNER_AD_ID_LOW__ECPM)
            .field("ADMOB_REWARDED_AD_ID_High_ECPM", &A::ADMOB_REWARDED_AD_ID_High_ECPM)
            .field("ADMOB_REWARDED_AD_ID_Medium_ECPM", &A::ADMOB_REWARDED_AD_ID_Medium_ECPM)
            .field("ADMOB_REWARDED_AD_ID_Low_ECPM", &A::ADMOB_REWARDED_AD_ID_Low_ECPM)
            .field("ADMOB_REWARDED_INTERSTITIAL_AD_ID_High_ECPM",
                   &A::ADMOB_REWARDED_INTERSTITIAL_AD_ID_High_ECPM)
            .field("ADMOB_REWARDED_INTERSTITIAL_AD_ID_Medium_ECPM",
                   &A::ADMOB_REWARDED_INTERSTITIAL_AD_ID_Medium_ECPM)
            .field("ADMOB_REWARDED_INTERSTITIAL_AD_ID_Low_ECPM",
                   &A::ADMOB_REWARDED_INTERSTITIAL_AD_ID_Low_ECPM)
            .field("ADMOB_APPOPEN_AD_ID_HIGH_ECPM", &A::ADMOB_APPOPEN_AD_ID_HIGH_ECPM)
            .field("ADMOB_APPOPEN_AD_ID_MEDIUM_ECPM", &A::ADMOB_APPOPEN_AD_ID_MEDIUM_ECPM)
            .field("ADMOB_APPOPEN_AD_ID_LOW_ECPM", &A::ADMOB_APPOPEN_AD_ID_LOW_ECPM)
            .build();
    // The reference is to the static object, so it outlives the call and repeated calls give the
    // same description.
    return info;
}

}  // namespace vexo
