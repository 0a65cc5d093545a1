/*
 * Describes, as plain values, what the tutorial overlay should show: a text box, an arrow, a hand,
 * highlighted objects and a few switches. A caller starts from Create or a default record and
 * chains the const builders, each of which copies the record, fills one part and returns the copy.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace LumaroSimulator::TutorialModule::Scripts {

enum class PositionType { Screen = 0, World = 1 };

struct PositionInfo {
    engine::Vector3 Position{0, 0, 0};
    // The member hides the type of the same name, so the type has to be written with the enum
    // keyword; before "::" the lookup ignores the member and still finds the enum.
    enum PositionType PositionType = PositionType::Screen;

    PositionInfo() = default;
    // Not explicit, so a Vector3 passed where a PositionInfo is expected turns into a screen
    // position; a world point must name World.
    PositionInfo(engine::Vector3 position, enum PositionType type = PositionType::Screen)  // NOLINT: a plain position is a screen position
        : Position(position), PositionType(type) {}
    // Vector2(10, 20) becomes (10, 20, 0) in screen space.
    PositionInfo(engine::Vector2 position)  // NOLINT
        : Position(position.x, position.y, 0) {}
};

enum class HandActionType { Scale = 0, Slide = 1 };

struct HandActionInfo {
    HandActionType handActionType = HandActionType::Scale;
    engine::Vector2 direction{0, 0};

    // The member defaults already mean a scale action with no direction, so empty braces are
    // enough.
    static HandActionInfo Scale() { return {}; }
    static HandActionInfo Slide(engine::Vector2 direction) { return {HandActionType::Slide, direction}; }
};

struct InfoPopUpInfo {
    bool isInfoPopUpActive = false;
    std::string infoText;
    PositionInfo positionInfo;
    engine::Vector2 size{0, 0};
};

struct ArrowInfo {
    bool isArrowActive = false;
    float rotationZ = 0;
    PositionInfo positionInfo;
};

struct HandInfo {
    bool isHandActive = false;
    float widthSize = 0;
    float rotationZ = 0;
    PositionInfo positionInfo;
    HandActionInfo handActionInfo;
};

struct HighlightUIInfo {
    // Not owned: copies of the record point at the same objects, which must outlive their use.
    std::vector<engine::GameObject*> uiObjects;
};

// One display of the tutorial overlay. A default record hides everything; the
// builders return modified copies.
struct TutorialInfo {
    static constexpr float DEFAULT_INFO_WIDTH = 1212;
    static constexpr float DEFAULT_INFO_HEIGHT = 449;

    InfoPopUpInfo infoPopUpInfo;
    ArrowInfo arrowInfo;
    HandInfo handInfo;
    HighlightUIInfo highlightUIInfo;
    bool isTapToContinueButtonActive = false;
    bool isBackgroundActive = false;
    bool isPinchActive = false;

    static TutorialInfo Create(bool isTapToContinueButtonActive, bool isBackgroundActive) {
        TutorialInfo info;
        info.isTapToContinueButtonActive = isTapToContinueButtonActive;
        info.isBackgroundActive = isBackgroundActive;
        return info;
    }
    TutorialInfo OpenInfoPanel(const std::string& text, PositionInfo position,
                               engine::Vector2 size = engine::Vector2(DEFAULT_INFO_WIDTH, DEFAULT_INFO_HEIGHT)) const {
        TutorialInfo info = *this;
        info.infoPopUpInfo = InfoPopUpInfo{true, text, position, size};
        return info;
    }
    TutorialInfo HighlightUIObjects(std::vector<engine::GameObject*> uiObjects) const {
        TutorialInfo info = *this;
        // Replaces the list instead of adding to it, so the last call in a chain wins.
        info.highlightUIInfo.uiObjects = std::move(uiObjects);
        return info;
    }
    TutorialInfo DisplayArrow(PositionInfo position, float rotationZ) const {
        TutorialInfo info = *this;
        info.arrowInfo = ArrowInfo{true, rotationZ, position};
        return info;
    }
    TutorialInfo DisplayHand(PositionInfo position, HandActionInfo handActionInfo, float rotationZ, float widthSize) const {
        TutorialInfo info = *this;
        // The values follow the member order of HandInfo, where width comes before rotation, the
        // reverse of the parameters. Both are floats, so a swap would compile unnoticed.
        info.handInfo = HandInfo{true, widthSize, rotationZ, position, handActionInfo};
        return info;
    }
    TutorialInfo DisplayPinch() const {
        TutorialInfo info = *this;
        info.isPinchActive = true;
        return info;
    }
};

}  // namespace LumaroSimulator::TutorialModule::Scripts
