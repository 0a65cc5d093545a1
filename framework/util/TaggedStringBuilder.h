#pragma once
#include <memory>
#include <string>

#include "platform/engine/ui/Color.h"

namespace Gameplay::Utility {

// Builds rich-text strings. A value type over a text buffer: copies share the
// buffer, every operation changes it and returns the builder so calls chain.
class TaggedStringBuilder {
public:
    static constexpr const char* BOLD_TAG_BEGIN = "<b>";
    static constexpr const char* BOLD_TAG_END = "</b>";
    static constexpr const char* SPACE_TAG = "<br>";
    static constexpr const char* SIZE_TAG_BEGIN = "<size=$sizeValue%>";
    static constexpr const char* SIZE_TAG_END = "</size>";
    static constexpr const char* COLOR_TAG_BEGIN = "<color=#$colorCode>";
    static constexpr const char* COLOR_TAG_END = "</color>";
    static constexpr const char* SIZE_VALUE = "$sizeValue";
    static constexpr const char* COLOR_VALUE = "$colorCode";

    explicit TaggedStringBuilder(std::shared_ptr<std::string> stringBuilder) : _stringBuilder(std::move(stringBuilder)) {}

    TaggedStringBuilder& AppendText(const std::string& text);
    TaggedStringBuilder& ToBold();
    TaggedStringBuilder& SetSize(int newSize);
    TaggedStringBuilder& SetColor(const std::string& colorCode);
    TaggedStringBuilder& SetColor(const engine::Color& color);
    TaggedStringBuilder& AddSpace();
    std::string ToString() const { return *_stringBuilder; }
    void Dispose();

private:
    std::shared_ptr<std::string> _stringBuilder;
};

// Hands out builders, reusing one shared buffer while no builder holds it.
class TaggedStringBuilderFactory {
public:
    static TaggedStringBuilder Create(const std::string& text);

private:
    friend class TaggedStringBuilder;
    static std::shared_ptr<std::string>& StringBuilder();
    static bool& SharedInUse();
};

}  // namespace Gameplay::Utility
