// The text input field.
#include "engine/ui/input_field.h"

#include <algorithm>

#include "engine/core/gameobject.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"

namespace engine {
namespace {

// Byte offsets of each code point, plus the end.
std::vector<size_t> Offsets(const std::string& s) {
  // Holds one more entry than there are code points, so code point i spans o[i] to o[i + 1]; an
  // empty string gives just {0}.
  std::vector<size_t> o;
  for (size_t i = 0; i < s.size();) {
    o.push_back(i);
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length. A stray continuation byte or invalid lead counts as one
    // byte, so the loop still advances.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 1;
    // The clamp keeps a sequence cut off at the end of the string from pointing past it.
    i = std::min(s.size(), i + len);
  }
  o.push_back(s.size());
  return o;
}

// Four-byte sequences encode code points above U+FFFF, which take a surrogate pair, so two units,
// in UTF-16.
bool IsFourByte(unsigned char lead) { return (lead >> 3) == 0x1e; }

}  // namespace

size_t Utf8CodePoints(const std::string& s) { return Offsets(s).size() - 1; }

size_t Utf16Length(const std::string& s) {
  size_t n = 0;
  auto o = Offsets(s);
  for (size_t i = 0; i + 1 < o.size(); ++i) n += IsFourByte(static_cast<unsigned char>(s[o[i]])) ? 2 : 1;
  return n;
}

void InputField::SetTextWithoutNotify(const std::string& value) {
  std::string v;
  size_t units = 0;
  auto o = Offsets(value);
  for (size_t i = 0; i + 1 < o.size(); ++i) {
    size_t u = IsFourByte(static_cast<unsigned char>(value[o[i]])) ? 2 : 1;
    // Cuts before the code point that would cross the limit, never inside it: with a limit of 3,
    // two four-byte characters keep only the first (2 units).
    if (characterLimit > 0 && units + u > static_cast<size_t>(characterLimit)) break;
    units += u;
    v.append(value, o[i], o[i + 1] - o[i]);
  }
  text_ = v;
  caret_ = std::min(caret_, static_cast<int>(Utf8CodePoints(text_)));
  Refresh();
}

void InputField::SetText(const std::string& value) {
  std::string before = text_;
  SetTextWithoutNotify(value);
  // Compares the text after the cut, so a longer value that is cut back to the current text raises
  // nothing.
  if (text_ != before) onValueChanged.Invoke(text_);
}

void InputField::SetCaretPosition(int p) { caret_ = std::clamp(p, 0, static_cast<int>(Utf8CodePoints(text_))); }

void InputField::Refresh() {
  if (Text* t = textComponent.get()) {
    t->supportRichText = false;  // typed text is shown as typed
    t->text = text_;
  }
  if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty());
}

void InputField::Start() {
  Selectable::Start();
  Refresh();
}

void InputField::ActivateInputField() {
  if (focused_ || !isActiveAndEnabled() || !IsInteractable()) return;
  focused_ = true;
  original_ = text_;
  caret_ = static_cast<int>(Utf8CodePoints(text_));
}

void InputField::DeactivateInputField() { EndEdit(false); }

void InputField::EndEdit(bool restore) {
  if (!focused_) return;
  // Cleared before the callbacks and the deselection below, so an EndEdit reached again through
  // OnDeselect returns at once and onEndEdit is raised once per edit.
  focused_ = false;
  if (restore) SetText(original_);
  onEndEdit.Invoke(text_);
  if (Engine::HasCurrent())
    if (auto* es = Engine::Current().FindService<EventSystem>(); es && es->currentSelectedGameObject() == gameObject())
      es->SetSelectedGameObject(nullptr);
}

void InputField::OnSelect() {
  Selectable::OnSelect();
  ActivateInputField();
}

void InputField::OnDeselect() {
  Selectable::OnDeselect();
  EndEdit(false);
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::OnDisable() {
  EndEdit(false);
  Selectable::OnDisable();
}

void InputField::Insert(const std::string& cp) {
  size_t units = IsFourByte(static_cast<unsigned char>(cp[0])) ? 2 : 1;
  if (characterLimit > 0 && Utf16Length(text_) + units > static_cast<size_t>(characterLimit)) return;
  auto o = Offsets(text_);
  std::string next = text_;
  // The caret is a code point index from 0 to the count; at the count it picks the end offset,
  // which appends.
  next.insert(o[static_cast<size_t>(caret_)], cp);
  ++caret_;
  SetText(next);
}

void InputField::Update() {
  if (!focused_) return;
  if (!IsInteractable()) {
    EndEdit(false);
    return;
  }
  auto erase = [&](int at) {
    auto o = Offsets(text_);
    // The last offset is the end, not a code point: for "ab" there are 3 offsets, so at = 2 erases
    // nothing.
    if (at < 0 || at + 1 >= static_cast<int>(o.size())) return false;
    std::string next = text_;
    next.erase(o[static_cast<size_t>(at)], o[static_cast<size_t>(at) + 1] - o[static_cast<size_t>(at)]);
    SetText(next);
    return true;
  };
  auto backspace = [&] {
    if (caret_ <= 0) return;
    // The caret steps back before the erase. With "abc" and the caret at 3, erasing first would
    // already clamp it to 2, and the step would then leave it at 1.
    int at = --caret_;
    erase(at);
  };

  std::string typed = Input::inputString();
  auto o = Offsets(typed);
  // Focus is checked for each code point, so whatever follows a Return in the same frame is
  // dropped.
  for (size_t i = 0; i + 1 < o.size() && focused_; ++i) {
    std::string cp = typed.substr(o[i], o[i + 1] - o[i]);
    unsigned char c = static_cast<unsigned char>(cp[0]);
    if (c == '\b') backspace();
    else if (c == '\n' || c == '\r') EndEdit(false);
    else if (c < 0x20 || c == 0x7f) continue;
    else Insert(cp);
  }
  if (!focused_) return;
  // Backspace and Return arrive in the typed text, in order with the characters.
  if (Input::GetKeyDown(KeyCode::Delete)) erase(caret_);
  if (Input::GetKeyDown(KeyCode::LeftArrow)) SetCaretPosition(caret_ - 1);
  if (Input::GetKeyDown(KeyCode::RightArrow)) SetCaretPosition(caret_ + 1);
  if (Input::GetKeyDown(KeyCode::Home)) SetCaretPosition(0);
  // SetCaretPosition clamps this large value to the end of the text.
  if (Input::GetKeyDown(KeyCode::End)) SetCaretPosition(1 << 30);
  if (Input::GetKeyDown(KeyCode::Escape)) EndEdit(true);
}

}  // namespace engine
