// Earlier builds wrote "DateInitialized" as Culture::Format(start, "G") with the culture table
// they carried: its short date pattern, a space and its long time pattern. Those forms are kept
// here as they were, because the texts already stored on devices are in them.
#include "services/stored_start_date.h"

#include <vector>

#include "engine/core/culture.h"

namespace stored_start_date {
namespace {

struct EarlierForm {
  const char* name;
  const char* dateSeparator;
  const char* generalPattern;  // '/' stands for the date separator
  const char* am;
  const char* pm;
};

// In the order the old table listed them (a bare language took the first of its cultures).
constexpr EarlierForm kEarlierForms[] = {
    {"en-US", "/", "M/d/yyyy h:mm:ss tt", "AM", "PM"},
    {"en-GB", "/", "dd/MM/yyyy HH:mm:ss", "am", "pm"},
    {"en-AU", "/", "d/MM/yyyy h:mm:ss tt", "am", "pm"},
    {"en-CA", "-", "yyyy/MM/dd h:mm:ss tt", "a.m.", "p.m."},
    {"en-IN", "-", "dd/MM/yyyy h:mm:ss tt", "am", "pm"},
    {"de-DE", ".", "dd/MM/yyyy HH:mm:ss", "AM", "PM"},
    {"de-AT", ".", "dd/MM/yyyy HH:mm:ss", "AM", "PM"},
    {"de-CH", ".", "dd/MM/yyyy HH:mm:ss", "AM", "PM"},
    {"fr-FR", "/", "dd/MM/yyyy HH:mm:ss", "AM", "PM"},
    {"fr-CA", "-", "yyyy/MM/dd HH:mm:ss", "a.m.", "p.m."},
    {"es-ES", "/", "dd/MM/yyyy H:mm:ss", "a.\u00A0m.", "p.\u00A0m."},
    {"es-MX", "/", "dd/MM/yyyy HH:mm:ss", "a.\u00A0m.", "p.\u00A0m."},
    {"it-IT", "/", "dd/MM/yyyy HH:mm:ss", "AM", "PM"},
    {"pt-BR", "/", "dd/MM/yyyy HH:mm:ss", "AM", "PM"},
    {"pt-PT", "/", "dd/MM/yyyy HH:mm:ss", "da manh\u00E3", "da tarde"},
    {"nl-NL", "-", "dd/MM/yyyy HH:mm:ss", "a.m.", "p.m."},
    {"sv-SE", "-", "yyyy/MM/dd HH:mm:ss", "fm", "em"},
    {"pl-PL", ".", "dd/MM/yyyy HH:mm:ss", "AM", "PM"},
    {"ru-RU", ".", "dd/MM/yyyy H:mm:ss", "AM", "PM"},
    {"uk-UA", ".", "dd/MM/yyyy HH:mm:ss", "AM", "PM"},
    {"tr-TR", ".", "dd/MM/yyyy HH:mm:ss", "\u00D6\u00D6", "\u00D6S"},
    {"ja-JP", "/", "yyyy/MM/dd H:mm:ss", "\u5348\u524D", "\u5348\u5F8C"},
    {"ko-KR", ".", "yyyy/MM/dd tt h:mm:ss", "\uC624\uC804", "\uC624\uD6C4"},
    {"zh-CN", "/", "yyyy/M/d H:mm:ss", "\u4E0A\u5348", "\u4E0B\u5348"},
    {"vi-VN", "/", "dd/MM/yyyy HH:mm:ss", "SA", "CH"},
    {"id-ID", "/", "dd/MM/yyyy HH.mm.ss", "AM", "PM"},
    {"th-TH", "/", "d/M/yyyy H:mm:ss", "AM", "PM"},
    {"hi-IN", "-", "dd/MM/yyyy h:mm:ss tt", "am", "pm"},
};

// What a device whose locale the old table did not know wrote: the invariant general form.
constexpr EarlierForm kInvariantForm = {"", "/", "MM/dd/yyyy HH:mm:ss", "AM", "PM"};

std::string_view Language(std::string_view name) { return name.substr(0, name.find('-')); }

// The form the device's culture wrote under the old table: its own entry, else the first of its
// language, else the invariant one.
const EarlierForm& FormOf(std::string_view cultureName) {
  for (const EarlierForm& f : kEarlierForms)
    if (cultureName == f.name) return f;
  for (const EarlierForm& f : kEarlierForms)
    if (!cultureName.empty() && Language(cultureName) == Language(f.name)) return f;
  return kInvariantForm;
}

std::optional<engine::DateTime> ReadForm(std::string_view text, const EarlierForm& form) {
  engine::Culture c = engine::Culture::Invariant();
  c.dateSeparator = form.dateSeparator;
  c.amDesignator = form.am;
  c.pmDesignator = form.pm;
  engine::DateTime d;
  if (!c.TryParseExact(text, form.generalPattern, d)) return std::nullopt;
  return engine::DateTime::SpecifyKind(d, engine::DateTimeKind::Local);
}

// "yyyy-MM-ddTHH:mm:ss.fffffff" and a UTC offset or "Z", as the round-trip format writes it.
bool WrittenByWrite(std::string_view text) {
  if (text.size() < 28 || text[10] != 'T' || text[19] != '.') return false;
  if (text.back() == 'Z') return true;
  return text.size() >= 6 && (text[text.size() - 6] == '+' || text[text.size() - 6] == '-');
}

engine::DateTime AsLocal(const engine::DateTime& d) {
  if (d.Kind() == engine::DateTimeKind::Utc) return d.ToLocalTime();
  return engine::DateTime::SpecifyKind(d, engine::DateTimeKind::Local);
}

}  // namespace

std::string Write(const engine::DateTime& localStart) { return localStart.ToString("o"); }

std::optional<StartDate> Read(std::string_view text, std::string_view cultureName, const engine::DateTime& localNow) {
  engine::DateTime d;
  if (WrittenByWrite(text) && engine::Culture::TryParseIso(text, d)) return StartDate{AsLocal(d), false};
  // A text such as 06/05/2026 reads as a day first in some forms and a month first in others.
  // The device's own form comes first, then the invariant one, then the rest; a reading later
  // than now cannot be the first start, so the next form is asked then.
  std::vector<const EarlierForm*> order{&FormOf(cultureName), &kInvariantForm};
  for (const EarlierForm& f : kEarlierForms) order.push_back(&f);
  std::optional<engine::DateTime> ahead;
  for (const EarlierForm* f : order) {
    std::optional<engine::DateTime> read = ReadForm(text, *f);
    if (!read) continue;
    if (*read <= localNow) return StartDate{*read, true};
    if (!ahead) ahead = read;
  }
  // Every reading lies ahead: the device's clock was set back; count from the first one.
  if (ahead) return StartDate{*ahead, true};
  // Any other ISO 8601 date (set by hand or by a tool).
  if (engine::Culture::TryParseIso(text, d)) return StartDate{AsLocal(d), true};
  return std::nullopt;
}

}  // namespace stored_start_date
