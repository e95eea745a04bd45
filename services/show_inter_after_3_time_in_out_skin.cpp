// The skin screen's interstitial counter.
#include "services/show_inter_after_3_time_in_out_skin.h"

#include "services/ads_controller.h"

// Counts openings and resets before asking, so openings 3, 6 and 9 ask.
void ShowInterAfter3TimeInOutSkin::OnEnable() {
  t++;
  if (t > 2) {
    t = 0;
    if (auto* ads = AdsController::Instance()) ads->ShowInterstitial("3_Times_Skin");
  }
}
