// The offer countdown labels' arithmetic (single precision, as the stored first-start time is).
#include "screens/offer_countdown.h"

#include <cmath>
#include <fmt/format.h>

#include "engine/core/gameobject.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/text.h"

using namespace engine;

namespace {

double SecondsSince2000(DateTime time) {
  // The plain difference of the two clock readings, whatever the kinds.
  return (time - DateTime(2000, 1, 1, 0, 0, 0, DateTimeKind::Utc)).TotalSeconds();
}

// With nothing stored this is 0, which Remaining takes as 2000-01-01: a one-day offer then ended
// on 2000-01-02, and the labels are left unwritten.
float FirstTimePlay() { return PlayerPrefs::GetFloat("FirstTimePlay", 0.0f); }

// Once the time is up the label is no longer written and keeps its last text. Half a second before
// the end that text is " 00:00".
void ShowPack(const Ref<Text>& label, float packTimeStamp, float packLifeTime) {
  const float t = offer_countdown::Remaining(packTimeStamp, packLifeTime);
  if (t > 0.0f && label) label->text = offer_countdown::PackLabel(t);
}

}  // namespace

namespace offer_countdown {

// The sum is rounded to a float: near 800,000,000 s neighbouring floats are 64 s apart, so the end
// falls on such a step. The current time is subtracted in double, so the label still ticks each
// second.
float Remaining(float packTimeStamp, float packLifeTime) {
  const float end = packTimeStamp + packLifeTime;
  return static_cast<float>(static_cast<double>(end) - SecondsSince2000(DateTime::UtcNow()));
}

namespace {
// A time left from a broken stored start (huge, infinite) would not fit the int parts of a label:
// it reads as the longest time that does.
float Fitting(float t) { return t < 2147483520.0f ? t : 2147483520.0f; }
}  // namespace

// For example, 93784 s gives " 01:02:03:04". Days are not wrapped and take a third digit from 100
// on.
std::string RankLabel(float t) {
  t = Fitting(t);
  const int days = static_cast<int>(t) / 86400;
  const int hours = static_cast<int>(std::fmod(t, 86400.0f) / 3600.0f);
  const int minutes = static_cast<int>(std::fmod(t, 3600.0f) / 60.0f);
  const int seconds = static_cast<int>(std::fmod(t, 60.0f));
  return fmt::format(" {:02}:{:02}:{:02}:{:02}", days, hours, minutes, seconds);
}

// For example, 5025 s gives " 01:23:45" and 90000 s gives " 25:00:00".
std::string PackLabel(float t) {
  t = Fitting(t);
  const int minutes = static_cast<int>(t / 60.0f) % 60;
  const int seconds = static_cast<int>(t) % 60;
  // 3599.5 s still reads " 59:59"; at 3600 s the hours appear, as " 01:00:00".
  if (static_cast<int>(t / 3600.0f) < 1) return fmt::format(" {:02}:{:02}", minutes, seconds);
  return fmt::format(" {:02}:{:02}:{:02}", static_cast<int>(t) / 3600, minutes, seconds);
}

}  // namespace offer_countdown

void CoundTimeDownRank::Start() { packTimeStamp = FirstTimePlay(); }
void CoundTimeDownRank::Update() {
  const float t = offer_countdown::Remaining(packTimeStamp, packLifeTime);
  if (t > 0.0f && countDownText) countDownText->text = offer_countdown::RankLabel(t);
}
// Counts from 2000-01-01 UTC, the same zero point Remaining uses for packTimeStamp, not from 1970.
double CoundTimeDownRank::ConvertToUnixTime(DateTime time) { return SecondsSince2000(time); }
// Whole hours, truncated: 7199 s gives 1.
int CoundTimeDownRank::GetHours(float totalSeconds) { return static_cast<int>(totalSeconds / 3600.0f); }

void HeroPack::Start() { packTimeStamp = FirstTimePlay(); }
void HeroPack::Update() {
  ShowPack(countDownText, packTimeStamp, packLifeTime);
  // Tested every frame and apart from the time left, so a purchase hides the object at its next
  // Update. For typePack 2 the key is "packVideosAdsBuyed2".
  if (PlayerPrefs::GetInt("packVideosAdsBuyed" + std::to_string(typePack), 0) == 1) gameObject()->SetActive(false);
}
double HeroPack::ConvertToUnixTime(DateTime time) { return SecondsSince2000(time); }
int HeroPack::GetHours(float totalSeconds) { return static_cast<int>(totalSeconds / 3600.0f); }

void HeroPackDailyRewardManager::Start() { packTimeStamp = FirstTimePlay(); }
void HeroPackDailyRewardManager::Update() { ShowPack(countDownText, packTimeStamp, packLifeTime); }
double HeroPackDailyRewardManager::ConvertToUnixTime(DateTime time) { return SecondsSince2000(time); }
int HeroPackDailyRewardManager::GetHours(float totalSeconds) { return static_cast<int>(totalSeconds / 3600.0f); }
