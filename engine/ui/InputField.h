#pragma once
#include "engine/io/EnumList.h"
#include "engine/io/Fields.h"
#include <functional>
#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Text;

// A one-line (or multi-line) text entry. A click selects and focuses it;
// typed text goes in while focused (headless: TypeText stands for the
// keyboard), each added character checked against the content type and the
// character limit (counted in characters, not bytes). Enter on a single line
// submits: onSubmit, then onEndEdit as focus is lost; losing focus otherwise
// raises onEndEdit only. The label shows the text (stars for passwords), the
// placeholder shows while it is empty.
class InputField : public Selectable, public IPointerClickHandler {
public:
    ENGINE_ENUM(ContentType, int, Numbers,
        Standard = 0,
        Autocorrected = 1,
        IntegerNumber = 2,
        DecimalNumber = 3,
        Alphanumeric = 4,
        Name = 5,
        EmailAddress = 6,
        Password = 7,
        Pin = 8,
        Custom = 9,
    );
    ENGINE_ENUM(LineType, int, Numbers, SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2);

    UIEvent<std::string> onValueChanged;
    UIEvent<std::string> onEndEdit;
    UIEvent<std::string> onSubmit;
    // Custom check of each typed character: returns the character to insert, or 0 to refuse it.
    std::function<char32_t(const std::string& text, int charIndex, char32_t addedChar)> onValidateInput;

    const std::string& text() const { return text_; }
    // Checked and cut to the limit like typed text; onValueChanged when it changed.
    void SetText(const std::string& value) { SetTextInternal(value, true); }
    void SetTextWithoutNotify(const std::string& value) { SetTextInternal(value, false); }
    // 0: no limit.
    int characterLimit() const { return characterLimit_; }
    void SetCharacterLimit(int value);
    ContentType contentType() const { return contentType_; }
    void SetContentType(ContentType value);
    LineType lineType() const { return lineType_; }
    void SetLineType(LineType value);
    bool readOnly = false;
    bool isFocused() const { return focused_; }
    bool multiLine() const { return lineType_ != LineType::SingleLine; }

    Text* textComponent() const { return textComponent_.get(); }
    void SetTextComponent(Text* value);
    Graphic* placeholder() const { return placeholder_.get(); }
    void SetPlaceholder(Graphic* value);

    void ActivateInputField();
    void DeactivateInputField();
    // Types at the end of the text as a keyboard would, while focused: '\n'
    // submits a single line (or a multi-line submit field), '\b' deletes the last character.
    void TypeText(const std::string& typed);
    // Enter: onSubmit, then the field loses focus (onEndEdit).
    void Submit();
    // The text as the label shows it.
    std::string displayText() const;

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSelect(PointerEventData* eventData) override;
    void OnDeselect(PointerEventData* eventData) override;
    void OnEnable() override;
    void OnDisable() override;

    template <class V>
    void Fields(V& v) {
        Selectable::Fields(v);
        v("textComponent", textComponent_);
        v("placeholder", placeholder_);
        v("contentType", contentType_);
        v("lineType", lineType_);
        v("characterLimit", characterLimit_);
        v("readOnly", readOnly);
        v("text", text_);
    }

private:
    void SetTextInternal(const std::string& value, bool sendCallback);
    // The character to add at index, or 0 when refused.
    char32_t Validate(const std::u32string& text, int index, char32_t ch) const;
    bool Append(std::u32string& text, char32_t ch) const;
    void UpdateLabel();

    std::string text_;
    int characterLimit_ = 0;
    ContentType contentType_ = ContentType::Standard;
    LineType lineType_ = LineType::SingleLine;
    Ref<Text> textComponent_;
    Ref<Graphic> placeholder_;
    bool focused_ = false;
};

} // namespace engine
