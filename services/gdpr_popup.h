// GDPRPopup: the consent popup (agree, deny, privacy page) and the two rules that turn the stored
// answer ("gdprnew": -1 unanswered, 1 agreed, 0 denied) and the device's UTC offset into whether the
// popup is shown and whether the ad SDK is told the user consents.
#pragma once
#include <string>

#include "engine/core/component.h"

class GDPRPopup : public engine::Behaviour {
  HS_COMPONENT(GDPRPopup, engine::Behaviour)

 public:
  static constexpr const char* GDPR = "gdprnew";
  std::string privacy;  // the privacy-policy page; assets/config/ads.json unless set

  GDPRPopup();

  // Unanswered and the offset within 0..3 h (both ends included).
  static bool CanDisplayGDPRPopup();
  // Agreed; or unanswered and the offset outside 0..3 h. A denial stays a denial in any time zone.
  static bool IsUserAllowAdsConsent();
  // Hours (with fraction) of the local UTC offset at the current time.
  static double OffsetHours();

  void OnClickAgree();
  void OnClickDeny();
  void OnclickPrivacy();

 private:
  void Answer(int value);
};
