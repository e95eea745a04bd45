// A one-line text input field: focus by a press (or ActivateInputField), a caret, typing from the
// frame's text input, Backspace and Delete, arrows, Home and End; Return ends the edit, Escape
// ends it restoring the text it had when focused; a press elsewhere ends it too.
#pragma once
#include <string>

#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event.h"

namespace engine {

class InputField : public Selectable, public IPointerClickHandler {
  HS_COMPONENT(InputField, Selectable)
 public:
  InputField() { SetUpdateMask(kWantsUpdate); }
  InputField(const InputField& o)
      : Selectable(o), textComponent(o.textComponent), placeholder(o.placeholder), characterLimit(o.characterLimit),
        onValueChanged(o.onValueChanged), onEndEdit(o.onEndEdit), text_(o.text_) {}

  Ref<Text> textComponent;  // shows the text
  Ref<Graphic> placeholder; // shown while the text is empty
  int characterLimit = 0;   // in UTF-16 code units, as the original counts; 0: no limit
  UIEvent<std::string> onValueChanged;
  UIEvent<std::string> onEndEdit;

  const std::string& text() const { return text_; }
  // Sets the text (cut to the limit) and raises onValueChanged when it changed.
  void SetText(const std::string& value);
  void SetTextWithoutNotify(const std::string& value);
  bool isFocused() const { return focused_; }
  int caretPosition() const { return caret_; }  // in code points
  void SetCaretPosition(int p);
  void ActivateInputField();
  void DeactivateInputField();

  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnPointerClick(PointerEventData& e) override;
  void OnSelect() override;
  void OnDeselect() override;

 private:
  void Insert(const std::string& utf8);
  void EndEdit(bool restore);
  void Refresh();
  std::string text_;
  std::string original_;
  bool focused_ = false;
  int caret_ = 0;
};

// UTF-8 helpers the field uses (code points, and their length as the original counts it).
size_t Utf8CodePoints(const std::string& s);
size_t Utf16Length(const std::string& s);

}  // namespace engine
