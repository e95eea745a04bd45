// The consent rules and the popup's buttons.
#include "services/gdpr_popup.h"
#include "engine/core/app_log.h"

#include "engine/core/clock.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/prefs/prefs.h"
#include "services/ads_config.h"
#include "services/ironsource_ads_controller.h"

// Turns the stored answer and the device's UTC offset into two static decisions, and a button
// press into a stored answer. Agree and deny share Answer, which saves the value before it asks
// the mediation binding to start, because that start-up reads it back through
// IsUserAllowAdsConsent. The handlers are registered by name at the end.
GDPRPopup::GDPRPopup() { SetUpdateMask(engine::kWantsNone); }

double GDPRPopup::OffsetHours() {
  auto clock = engine::Clocks::Get();
  return clock->LocalUtcOffset(clock->UtcNow()).TotalHours();
}

bool GDPRPopup::CanDisplayGDPRPopup() {
  double h = OffsetHours();
  return engine::PlayerPrefs::GetInt(GDPR, -1) == -1 && h >= 0.0 && h <= 3.0;
}

bool GDPRPopup::IsUserAllowAdsConsent() {
  int answer = engine::PlayerPrefs::GetInt(GDPR, -1);
  if (answer == 1) return true;
  if (answer == 0) return false;
  double h = OffsetHours();
  // Reached only while unanswered: an offset of 5.5 h counts as consent, one of 2 h does not until
  // the player agrees.
  return h < 0.0 || h > 3.0;
}

void GDPRPopup::Answer(int value) {
  engine::PlayerPrefs::SetInt(GDPR, value);
  if (auto* binding = IronsourceAdsController::Instance()) binding->Init();
  else engine::AppLog::LogWarning("GDPRPopup: no mediation binding to start");
  engine::Object::Destroy(gameObject(), 0.5f);
}

void GDPRPopup::OnClickAgree() { Answer(1); }
void GDPRPopup::OnClickDeny() { Answer(0); }

void GDPRPopup::OnclickPrivacy() {
  engine::Application::OpenURL(privacy.empty() ? AdsConfig::Get().privacy : privacy);
}

HS_METHODS(GDPRPopup) {
  engine::MethodRegistry::Add("OnClickAgree", &GDPRPopup::OnClickAgree);
  engine::MethodRegistry::Add("OnClickDeny", &GDPRPopup::OnClickDeny);
  engine::MethodRegistry::Add("OnclickPrivacy", &GDPRPopup::OnclickPrivacy);
}
