// Key codes with the original engine's names, and their lookup by name for scripts and front ends.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class KeyCode {
  None = 0,
  Backspace, Tab, Return, Escape, Space, Delete, Insert, Home, End, PageUp, PageDown,
  UpArrow, DownArrow, RightArrow, LeftArrow,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt, KeypadEnter,
  Count
};

// "Escape", "A", "Alpha1", ... as the enum reads; "?" for an out-of-range value.
const char* KeyCodeName(KeyCode key);
// Case-insensitive; also takes "Enter" for Return and a single digit for its Alpha key.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);

}  // namespace engine
