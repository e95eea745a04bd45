// ShowInterAfter3TimeInOutSkin: on the skin screen's object; every third opening of the screen asks
// the ad facade for the "3_Times_Skin" interstitial (whose gates still decide whether one shows).
#pragma once
#include "engine/core/component.h"

class ShowInterAfter3TimeInOutSkin : public engine::Behaviour {
  HS_COMPONENT(ShowInterAfter3TimeInOutSkin, engine::Behaviour)

 public:
  int t = 0;  // enablings since the last request

  ShowInterAfter3TimeInOutSkin() { SetUpdateMask(engine::kWantsNone); }
  void OnEnable() override;
};
