/*
 * Keeps an editable UTF-8 string, filters what goes into it and mirrors it to a label and a
 * placeholder. Typing passes through TypeText and Append to Validate, while assigned text passes
 * through SetTextInternal, which uses Append when the content type or a callback checks
 * characters. Editing works on decoded characters, so limits and deletions never split a
 * multi-byte one. The focused_ flag ties activation, typing, submitting and ending together: it
 * changes before listeners or the event system are called, so calls that come back in find the new
 * state.
 */
#include "engine/ui/InputField.h"

#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMetric.h"

namespace engine {
namespace {
bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool IsAsciiLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
// Anything beyond ASCII counts as a letter, so accented names pass, but Upper and Lower leave such
// characters as they are.
bool IsLetter(char32_t c) { return IsAsciiLetter(c) || c >= 0x80; }
char32_t Upper(char32_t c) { return c >= U'a' && c <= U'z' ? c - 32 : c; }
char32_t Lower(char32_t c) { return c >= U'A' && c <= U'Z' ? c + 32 : c; }
} // namespace

// A negative limit becomes 0, meaning none. Text already too long is cut at once, without
// onValueChanged.
void InputField::SetCharacterLimit(int value) {
    characterLimit_ = value < 0 ? 0 : value;
    std::u32string t = TextMetric::Decode(text_);
    if (characterLimit_ > 0 && static_cast<int>(t.size()) > characterLimit_) {
        t.resize(static_cast<size_t>(characterLimit_));
        text_ = TextMetric::Encode(t);
    }
    UpdateLabel();
}

void InputField::SetContentType(ContentType value) {
    contentType_ = value;
    // These types force a single line; the others keep the line type. The present text is not
    // checked again, but the label is refreshed because it may now need stars, or no longer.
    if (value == ContentType::IntegerNumber || value == ContentType::DecimalNumber || value == ContentType::Pin ||
        value == ContentType::Alphanumeric || value == ContentType::Name || value == ContentType::EmailAddress)
        lineType_ = LineType::SingleLine;
    UpdateLabel();
}

void InputField::SetLineType(LineType value) { lineType_ = value; }

void InputField::SetTextComponent(Text* value) {
    textComponent_ = value;
    UpdateLabel();
}

void InputField::SetPlaceholder(Graphic* value) {
    placeholder_ = value;
    UpdateLabel();
}

char32_t InputField::Validate(const std::u32string& text, int index, char32_t ch) const {
    // A custom check replaces the content type's rules altogether.
    if (onValidateInput) return onValidateInput(TextMetric::Encode(text), index, ch);
    switch (contentType_) {
    case ContentType::Standard:
    case ContentType::Autocorrected:
    case ContentType::Password:
    case ContentType::Custom:
        return ch;
    case ContentType::IntegerNumber:
    case ContentType::Pin:
        if (IsDigit(ch)) return ch;
        // A minus sign is taken only as the first character.
        if (contentType_ == ContentType::IntegerNumber && ch == U'-' && index == 0 && text.find(U'-') == std::u32string::npos)
            return ch;
        return 0;
    case ContentType::DecimalNumber:
        if (IsDigit(ch)) return ch;
        if (ch == U'-' && index == 0 && text.find(U'-') == std::u32string::npos) return ch;
        // Point and comma both count as the decimal separator, and one in all is allowed: after
        // "1.5" a comma is refused.
        if ((ch == U'.' || ch == U',') && text.find(U'.') == std::u32string::npos && text.find(U',') == std::u32string::npos)
            return ch;
        return 0;
    case ContentType::Alphanumeric:
        return IsAsciiLetter(ch) || IsDigit(ch) ? ch : 0;
    case ContentType::Name: {
        // The start of the text counts as following a space, so the first letter of each word is
        // raised and the rest lowered: "ann o'NEIL" becomes "Ann O'neil". Spaces and apostrophes
        // cannot lead or be doubled.
        const char32_t prev = index > 0 ? text[static_cast<size_t>(index - 1)] : U' ';
        if (IsLetter(ch)) return prev == U' ' ? Upper(ch) : Lower(ch);
        if (ch == U' ' && index > 0 && prev != U' ') return ch;
        if (ch == U'\'' && index > 0 && prev != U' ' && prev != U'\'') return ch;
        return 0;
    }
    case ContentType::EmailAddress: {
        if (IsAsciiLetter(ch) || IsDigit(ch)) return ch;
        if (ch == U'@') return text.find(U'@') == std::u32string::npos ? ch : 0;
        static constexpr std::u32string_view allowed = U"!#$%&'*+-/=?^_`{|}~";
        if (allowed.find(ch) != std::u32string_view::npos) return ch;
        if (ch == U'.') {
            // Treating the start as following a dot lets one test refuse both a leading dot and a
            // double one.
            const char32_t prev = index > 0 ? text[static_cast<size_t>(index - 1)] : U'.';
            return prev != U'.' ? ch : 0;
        }
        return 0;
    }
    }
    return ch;
}

// Leaves the text untouched when it returns false. The limit and newline tests come first, so a
// custom check sees only characters that could still be added.
bool InputField::Append(std::u32string& text, char32_t ch) const {
    if (characterLimit_ > 0 && static_cast<int>(text.size()) >= characterLimit_) return false;
    if (ch == U'\n' && !multiLine()) return false;
    const char32_t v = Validate(text, static_cast<int>(text.size()), ch);
    if (v == 0) return false;
    text.push_back(v);
    return true;
}

void InputField::SetTextInternal(const std::string& value, bool sendCallback) {
    std::u32string result;
    const bool checks = onValidateInput || (contentType_ != ContentType::Standard && contentType_ != ContentType::Autocorrected &&
                                            contentType_ != ContentType::Password && contentType_ != ContentType::Custom);
    // The result grows from empty, so each character is judged against those already accepted:
    // "12a-3" as an integer gives "123".
    for (char32_t c : TextMetric::Decode(value)) {
        if (checks) {
            Append(result, c);
        } else {
            if (c == U'\n' && !multiLine()) continue;
            if (characterLimit_ > 0 && static_cast<int>(result.size()) >= characterLimit_) break;
            result.push_back(c);
        }
    }
    std::string next = TextMetric::Encode(result);
    // Unchanged text raises no event, so a listener that sets the same text again does not loop.
    if (next == text_) return;
    text_ = std::move(next);
    UpdateLabel();
    if (sendCallback) onValueChanged.Invoke(text_);
}

void InputField::TypeText(const std::string& typed) {
    if (!focused_ || readOnly || !IsInteractable()) return;
    for (char32_t c : TextMetric::Decode(typed)) {
        // The rest of the typed string is dropped once a newline submits.
        if (c == U'\n' && lineType_ != LineType::MultiLineNewline) {
            Submit();
            return;
        }
        // Decoded afresh for each character, because a listener of the previous one may have
        // replaced the text.
        std::u32string t = TextMetric::Decode(text_);
        if (c == U'\b') {
            // Deleting from an empty field raises no event.
            if (t.empty()) continue;
            t.pop_back();
        } else if (!Append(t, c)) {
            continue;
        }
        text_ = TextMetric::Encode(t);
        UpdateLabel();
        onValueChanged.Invoke(text_);
        if (!focused_) return;  // a listener ended the edit
    }
}

void InputField::Submit() {
    if (!focused_) return;
    onSubmit.Invoke(text_);
    // If an onSubmit listener has already ended the edit, this does nothing, so onEndEdit is not
    // raised twice.
    DeactivateInputField();
}

void InputField::ActivateInputField() {
    if (!IsActive() || !IsInteractable() || focused_) return;
    // Set before selecting: selection can reach OnSelect, which calls this method again and must
    // find the field focused.
    focused_ = true;
    if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() != gameObject())
        es->SetSelectedGameObject(gameObject());
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    focused_ = false;
    onEndEdit.Invoke(text_);
}

std::string InputField::displayText() const {
    if (contentType_ == ContentType::Password || contentType_ == ContentType::Pin)
        return std::string(TextMetric::Decode(text_).size(), '*');
    return text_;
}

void InputField::UpdateLabel() {
    if (Text* label = textComponent_.get()) label->SetText(displayText());
    // The placeholder follows the stored text, not the focus.
    if (Graphic* p = placeholder_.get()) p->SetEnabled(text_.empty());
}

void InputField::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left) return;
    ActivateInputField();
}

void InputField::OnSelect(PointerEventData* eventData) {
    Selectable::OnSelect(eventData);
    ActivateInputField();
}

void InputField::OnDeselect(PointerEventData* eventData) {
    DeactivateInputField();
    Selectable::OnDeselect(eventData);
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    // Loading through Fields writes the members directly, so the label is brought up to date here.
    UpdateLabel();
}

void InputField::OnDisable() {
    // Ends the edit first, so a field disabled while typing still raises onEndEdit.
    DeactivateInputField();
    Selectable::OnDisable();
}

ENGINE_REGISTER_COMPONENT(InputField)

} // namespace engine
