// "DateInitialized": the first start is stored in one form whatever the culture, the general forms
// that earlier builds wrote in the culture of the day are still read under any other culture, and
// a text that names no date is left as it is while "days_playing" waits for a readable one.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/culture.h"
#include "services/analytics_fixture.h"

using engine::Culture;
using engine::DateTime;
using engine::DateTimeKind;
using engine::PlayerPrefs;
using engine::TimeSpan;
using namespace adtest;

namespace {

// These tests put a start date in "DateInitialized", or let the facade store one, then read it
// back through the facade under a chosen culture and fake clock. SetStartDate or the first engine
// frame takes the date in, and the checks look at the stored text, the day count and the
// "days_playing" values sent. The current culture and the stored keys outlive a single step, so
// the tests set or clear them before relying on them. A culture name that is not found falls back
// to the invariant culture.
Culture Named(const std::string& name) { return Culture::Find(name).value_or(Culture::Invariant()); }

// Declared first in a test body, so the culture goes back to invariant on every way out, an early
// return from a failed ASSERT included. It does not restore the culture that was set before.
struct CultureReset {
  ~CultureReset() { Culture::SetCurrent(Culture::Invariant()); }
};

// Keeps the values in the order they were sent. Comparing with a one-element vector therefore
// checks both the value and that the property was sent exactly once.
std::vector<std::string> SentDaysPlaying(const sdk::ScriptedAnalytics& a) {
  std::vector<std::string> values;
  for (const auto& p : a.properties())
    if (p.name == "days_playing") values.push_back(p.value);
  return values;
}

// The clock reads 2026-05-10 04:00 local (UTC-5); the first start of these cases was
// 2026-05-06 18:24:00 local, 3.4 days before.
constexpr const char* kFixedStart = "2026-05-06T18:24:00.0000000-05:00";

// Eight writers times eight readers, each culture also reading its own text. The stored text must
// be the same for every writer and unchanged after every read.
TEST_F(AnalyticsTest, TheFirstStartIsStoredOnceInOneFormWhateverTheCulture) {
  CultureReset reset;
  const char* cultures[] = {"invariant", "en-US", "de-DE", "fr-FR", "ja-JP", "ar-SA", "ko-KR", "en-IN"};
  for (const char* writer : cultures) {
    // SetStartDate keeps a date that is already stored, so without this the later writers would
    // only find the first writer's text.
    PlayerPrefs::DeleteAll();
    Culture::SetCurrent(Named(writer));
    FirebaseAnalyticsController::SetStartDate();
    // 09:00 UTC less five hours is 04:00 local, written with its offset so that the instant can be
    // recovered in any zone.
    EXPECT_EQ(PlayerPrefs::GetString("DateInitialized", ""), "2026-05-10T04:00:00.0000000-05:00") << writer;
    for (const char* reader : cultures) {
      Culture::SetCurrent(Named(reader));
      // A new capture for each reader, so an error counts against the pair that caused it.
      engine::LogCapture log;
      clock->Advance(TimeSpan::FromDays(1.5));
      FirebaseAnalyticsController::SetStartDate();
      // 1.5 days after the start the count is "2", as days are rounded and not cut off.
      EXPECT_EQ(FirebaseAnalyticsController::GetDaysPassed(), "2") << writer << " read under " << reader;
      EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << writer << " read under " << reader;
      EXPECT_EQ(PlayerPrefs::GetString("DateInitialized", ""), "2026-05-10T04:00:00.0000000-05:00");
      // Takes the clock back to the start; otherwise the next reader would see 3 days and the next
      // writer would store a later date.
      clock->Advance(TimeSpan::FromDays(-1.5));
    }
  }
}

TEST_F(AnalyticsTest, TheFirstFrameStoresTheStartOnceAndSendsZeroDays) {
  engine.Run(1);
  EXPECT_EQ(SentDaysPlaying(*analytics), std::vector<std::string>{"0"});
  const std::string first = PlayerPrefs::GetString("DateInitialized", "");
  EXPECT_EQ(first, "2026-05-10T04:00:00.0000000-05:00");
  // A second start three days on must leave the first text alone. Had it stored the new time, the
  // count would be "0" instead of "3".
  clock->Advance(TimeSpan::FromDays(3));
  FirebaseAnalyticsController::SetStartDate();
  EXPECT_EQ(PlayerPrefs::GetString("DateInitialized", ""), first);
  EXPECT_EQ(FirebaseAnalyticsController::GetDaysPassed(), "3");
}

// 0.45 days is 10 h 48 min, so it is now 19:48 UTC, or 04:48 on 11 May at UTC+9. Against the
// stored local 04:00 of 10 May, plain local times would differ by 24 h 48 min and give "1"; the
// instants differ by 0.45 days and give "0".
TEST_F(AnalyticsTest, TheStartCountsInUtcSoAZoneChangeMovesNoDay) {
  engine.Run(1);
  clock->SetOffset(TimeSpan::FromHours(9));  // the player flew from UTC-5 to UTC+9
  clock->Advance(TimeSpan::FromDays(0.45));
  FirebaseAnalyticsController::SetStartDate();
  EXPECT_EQ(FirebaseAnalyticsController::GetDaysPassed(), "0");
}

// The writer serves only to name the case. The code under test gets the text and the reader's
// culture, never the culture that wrote it.
struct OldForm {
  const char* writer;  // the culture the text was written in by an earlier build
  const char* text;    // 2026-05-06 18:24:00 in that culture's general form
  const char* reader;  // the device's culture now
};

class OldForms : public AnalyticsTest, public ::testing::WithParamInterface<OldForm> {};

// From 6 May 18:24 to 10 May 04:00 is 3 days 9 h 36 min, or 3.4 days, which rounds to "3".
TEST_P(OldForms, KeepDaysPlayingCountingUnderAnotherCulture) {
  CultureReset reset;
  const OldForm& c = GetParam();
  // Stored before the first frame, so the facade finds an old text there instead of storing the
  // clock's own time.
  PlayerPrefs::SetString("DateInitialized", c.text);
  Culture::SetCurrent(Named(c.reader));
  engine::LogCapture log;
  engine.Run(1);
  EXPECT_EQ(SentDaysPlaying(*analytics), std::vector<std::string>{"3"});
  EXPECT_FALSE(log.Contains("stored anew"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  // Read once, the date is kept in the fixed form, which no later change of culture can misread.
  EXPECT_EQ(PlayerPrefs::GetString("DateInitialized", ""), kFixedStart);
}

// Many rows are ambiguous on purpose: "06/05/2026" is 6 May for its writer but 5 June in the
// month-first order of en-US. 5 June lies after the clock's 10 May, so a swapped day and month
// cannot give the expected "3".
INSTANTIATE_TEST_SUITE_P(
    Cultures, OldForms,
    ::testing::Values(OldForm{"invariant", "05/06/2026 18:24:00", "fr-FR"},
                      OldForm{"en-US", "5/6/2026 6:24:00 PM", "de-DE"},
                      OldForm{"en-GB", "06/05/2026 18:24:00", "en-US"},
                      OldForm{"en-AU", "6/05/2026 6:24:00 pm", "en-US"},
                      OldForm{"en-CA", "2026-05-06 6:24:00 p.m.", "fr-FR"},
                      OldForm{"en-IN", "06-05-2026 6:24:00 pm", "en-US"},
                      OldForm{"de-DE", "06.05.2026 18:24:00", "en-US"},
                      OldForm{"de-AT", "06.05.2026 18:24:00", "ja-JP"},
                      OldForm{"de-CH", "06.05.2026 18:24:00", "fr-FR"},
                      OldForm{"fr-FR", "06/05/2026 18:24:00", "en-US"},
                      OldForm{"fr-CA", "2026-05-06 18:24:00", "en-US"},
                      OldForm{"es-ES", "06/05/2026 18:24:00", "invariant"},
                      OldForm{"es-MX", "06/05/2026 18:24:00", "de-DE"},
                      OldForm{"it-IT", "06/05/2026 18:24:00", "en-US"},
                      OldForm{"pt-BR", "06/05/2026 18:24:00", "ja-JP"},
                      OldForm{"pt-PT", "06/05/2026 18:24:00", "en-US"},
                      OldForm{"nl-NL", "06-05-2026 18:24:00", "en-US"},
                      OldForm{"sv-SE", "2026-05-06 18:24:00", "en-US"},
                      OldForm{"pl-PL", "06.05.2026 18:24:00", "en-US"},
                      OldForm{"ru-RU", "06.05.2026 18:24:00", "en-GB"},
                      OldForm{"uk-UA", "06.05.2026 18:24:00", "en-US"},
                      OldForm{"tr-TR", "06.05.2026 18:24:00", "en-US"},
                      OldForm{"ja-JP", "2026/05/06 18:24:00", "en-US"},
                      OldForm{"ko-KR", "2026.05.06 \uC624\uD6C4 6:24:00", "en-US"},
                      OldForm{"zh-CN", "2026/5/6 18:24:00", "en-US"},
                      OldForm{"vi-VN", "06/05/2026 18:24:00", "en-US"},
                      OldForm{"id-ID", "06/05/2026 18.24.00", "en-US"},
                      OldForm{"th-TH", "6/5/2026 18:24:00", "en-US"},
                      OldForm{"hi-IN", "06-05-2026 6:24:00 pm", "en-US"},
                      // Unchanged cultures read as before.
                      OldForm{"en-US", "5/6/2026 6:24:00 PM", "en-US"},
                      OldForm{"de-DE", "06.05.2026 18:24:00", "de-DE"},
                      OldForm{"fr-FR", "06/05/2026 18:24:00", "fr-FR"}),
    [](const ::testing::TestParamInfo<OldForm>& i) {
      // Test names may hold only letters, digits and underscores, so the hyphens are replaced; the
      // second row becomes "en_US_read_as_de_DE_1". The index keeps names unique even if a pair is
      // listed twice.
      std::string n = std::string(i.param.writer) + "_read_as_" + i.param.reader;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n + "_" + std::to_string(i.index);
    });

TEST_F(AnalyticsTest, AnUnreadableStoredDateIsKeptAndTheFirstFrameStepStops) {
  CultureReset reset;
  const DateTime before(2001, 2, 3, 4, 5, 6);
  // A date that nothing else here uses, so the last check can tell that the failed read did not
  // write to startDate.
  FirebaseAnalyticsController::startDate = before;
  PlayerPrefs::SetString("DateInitialized", "31.31.31 99:99");
  Culture::SetCurrent(Named("de-DE"));
  engine::LogCapture log;
  engine.Run(1);
  EXPECT_TRUE(log.Contains("DateInitialized \"31.31.31 99:99\" cannot be read as a date", engine::LogLevel::Error));
  EXPECT_FALSE(log.Contains("stored anew"));
  EXPECT_EQ(PlayerPrefs::GetString("DateInitialized", ""), "31.31.31 99:99");
  // No value at all is sent, not even "0", since there is no start to count from.
  EXPECT_TRUE(SentDaysPlaying(*analytics).empty());
  EXPECT_EQ(FirebaseAnalyticsController::startDate, before);
}

}  // namespace
