#pragma once

#include <string>

#include "platform/engine/type_info.h"

namespace vexo {

// One set of ad unit identifiers, filled by scene data. The field names are the scene
// data's, spelling included (INTERTITIAL; two underscores before ECPM in the banner ids;
// High/Medium/Low in mixed case in the rewarded ids).
struct AdmobId : RecordBase {
    std::string ADMOB_APP_ID;
    std::string ADMOB_INTERTITIAL_AD_ID_HIGH_ECPM;
    std::string ADMOB_INTERTITIAL_AD_ID_MEDIUM_ECPM;
    std::string ADMOB_INTERTITIAL_AD_ID_LOW_ECPM;
    std::string ADMOB_VIDEO_AD_ID_HIGH_ECPM;
    std::string ADMOB_VIDEO_AD_ID_MEDIUM_ECPM;
    std::string ADMOB_VIDEO_AD_ID_LOW_ECPM;
    // NOLINTBEGIN(bugprone-reserved-identifier): named as the scene data names them
    std::string ADMOB_BANNER_AD_ID_HIGH__ECPM;
    std::string ADMOB_BANNER_AD_ID_MEDIUM__ECPM;
    std::string ADMOB_BANNER_AD_ID_LOW__ECPM;
    std::string ADMOB_MEDIUMBANNER_AD_ID_HIGH__ECPM;
    std::string ADMOB_MEDIUMBANNER_AD_ID_MEDIUM__ECPM;
    std::string ADMOB_MEDIUMBANNER_AD_ID_LOW__ECPM;
    // NOLINTEND(bugprone-reserved-identifier)
    std::string ADMOB_REWARDED_AD_ID_High_ECPM;
    std::string ADMOB_REWARDED_AD_ID_Medium_ECPM;
    std::string ADMOB_REWARDED_AD_ID_Low_ECPM;
    std::string ADMOB_REWARDED_INTERSTITIAL_AD_ID_High_ECPM;
    std::string ADMOB_REWARDED_INTERSTITIAL_AD_ID_Medium_ECPM;
    std::string ADMOB_REWARDED_INTERSTITIAL_AD_ID_Low_ECPM;
    std::string ADMOB_APPOPEN_AD_ID_HIGH_ECPM;
    std::string ADMOB_APPOPEN_AD_ID_MEDIUM_ECPM;
    std::string ADMOB_APPOPEN_AD_ID_LOW_ECPM;

    static const RecordInfo& record();
};

}  // namespace vexo
