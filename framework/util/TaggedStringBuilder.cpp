/*
 * Wraps text in rich-text tags by editing a string buffer in place. Each styling call encloses
 * everything built so far, so later styles nest around earlier ones and text appended afterwards
 * stays outside the tags. The factory lends its shared buffer to one builder at a time and gives
 * the others a buffer of their own.
 */
#include "framework/util/TaggedStringBuilder.h"

namespace Gameplay::Utility {

namespace {
// The search resumes behind the inserted text, so a replacement containing the placeholder is not
// expanded again. An empty search text would match everywhere and must not be passed.
void ReplaceAll(std::string& s, const std::string& what, const std::string& with) {
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size())) s.replace(at, what.size(), with);
}
}  // namespace

TaggedStringBuilder& TaggedStringBuilder::AppendText(const std::string& text) {
    _stringBuilder->append(text);
    return *this;
}

TaggedStringBuilder& TaggedStringBuilder::ToBold() {
    _stringBuilder->insert(0, BOLD_TAG_BEGIN);
    _stringBuilder->append(BOLD_TAG_END);
    return *this;
}

// A size of 120 turns "Hi" into "<size=120%>Hi</size>".
TaggedStringBuilder& TaggedStringBuilder::SetSize(int newSize) {
    _stringBuilder->insert(0, SIZE_TAG_BEGIN);
    ReplaceAll(*_stringBuilder, SIZE_VALUE, std::to_string(newSize));
    _stringBuilder->append(SIZE_TAG_END);
    return *this;
}

// The tag already supplies the "#", so the code is passed without it.
TaggedStringBuilder& TaggedStringBuilder::SetColor(const std::string& colorCode) {
    _stringBuilder->insert(0, COLOR_TAG_BEGIN);
    ReplaceAll(*_stringBuilder, COLOR_VALUE, colorCode);
    _stringBuilder->append(COLOR_TAG_END);
    return *this;
}

TaggedStringBuilder& TaggedStringBuilder::SetColor(const engine::Color& color) { return SetColor(color.ToHexRGBA()); }

// Adds a line break, not a blank.
TaggedStringBuilder& TaggedStringBuilder::AddSpace() {
    _stringBuilder->append(SPACE_TAG);
    return *this;
}

// Empties the text for every copy of the builder. Nothing else clears the flag, so the shared
// buffer is not lent again until its builder is disposed.
void TaggedStringBuilder::Dispose() {
    _stringBuilder->clear();
    if (_stringBuilder == TaggedStringBuilderFactory::StringBuilder()) TaggedStringBuilderFactory::SharedInUse() = false;
}

std::shared_ptr<std::string>& TaggedStringBuilderFactory::StringBuilder() {
    static std::shared_ptr<std::string> buffer = std::make_shared<std::string>();
    return buffer;
}

bool& TaggedStringBuilderFactory::SharedInUse() {
    static bool inUse = false;
    return inUse;
}

// The shared buffer is taken only while no live builder holds it; an explicit
// flag rather than "the buffer is empty", so that a builder created over an
// empty text does not share its buffer with the next one.
TaggedStringBuilder TaggedStringBuilderFactory::Create(const std::string& text) {
    auto& shared = StringBuilder();
    if (!SharedInUse() && shared->empty()) {
        SharedInUse() = true;
        shared->append(text);
        return TaggedStringBuilder(shared);
    }
    return TaggedStringBuilder(std::make_shared<std::string>(text));
}

}  // namespace Gameplay::Utility
