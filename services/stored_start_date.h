// The text of "DateInitialized", the first start on this device. It is written in one form that
// no culture changes (the local time with its UTC offset, "2026-05-10T04:00:00.0000000-05:00"),
// and earlier builds' texts, written in the general date form of the culture of the day, are
// still read whatever the culture is now.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/datetime.h"

namespace stored_start_date {

// `localStart` of kind Local.
std::string Write(const engine::DateTime& localStart);

struct StartDate {
  engine::DateTime local;    // kind Local
  bool earlierForm = false;  // read from a form other than the one Write gives
};

// The stored first start, or nullopt when the text names no date in any form this game has
// written. `cultureName` is the device's culture now ("de-DE", "" for the invariant one); its
// earlier form is tried first, since an unchanged culture wrote it.
std::optional<StartDate> Read(std::string_view text, std::string_view cultureName, const engine::DateTime& localNow);

}  // namespace stored_start_date
