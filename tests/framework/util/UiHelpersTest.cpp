/*
 * Checks the text, image and rectangle helpers on UI objects in a headless engine. Number
 * animations and the cross-fade are sampled at half time and just after the end, with frame counts
 * based on 60 frames a second. The sizing and rectangle tests need no frames and read the values
 * straight after the call. Two small factories supply images whose sprite proportions are known.
 */
#include <gtest/gtest.h>

#include "framework/util/ImageHelper.h"
#include "framework/util/RectTransformHelper.h"
#include "framework/util/TextHelper.h"
#include "platform/engine/Headless.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

using engine::Vector2;
using Gameplay::Utility::ImageHelper;
using Gameplay::Utility::RectTransformHelper;
using Gameplay::Utility::TextHelper;

namespace {

// The size is that of the sprite's rectangle within a fixed 256 by 256 texture, so the proportions
// come from w and h and not from the texture.
std::shared_ptr<engine::Sprite> MakeSprite(float w, float h) {
    return engine::Sprite::Create("sprite", std::make_shared<engine::Texture2D>("tex", 256, 256), engine::Rect(0, 0, w, h));
}

engine::ui::Image* MakeImage(float w, float h) {
    auto* image = engine::ui::CreateUIObject("image")->AddComponent<engine::ui::Image>();
    image->SetSprite(MakeSprite(w, h));
    return image;
}

}  // namespace

// ---------------------------------------------------------------- text

TEST(TextHelper, AnimatedNumbersRewriteTheTextOnEveryUpdate) {
    engine::Headless h;  // 60 frames a second
    auto* text = engine::ui::CreateUIObject("counter")->AddComponent<engine::ui::Text>();
    struct Case {
        // A function rather than a tween, so that the animation starts inside the loop, after the
        // text has been reset.
        std::function<tween::Tween()> start;
        const char* middle;
        const char* end;
    };
    // The middle texts are the linear halfway values: 60 of 120, 15 between 10 and 20, 4 of 8. A
    // total of zero or less is replaced by the end value, which is why counting from 8 down to 0
    // shows "4/0".
    const Case cases[] = {
        {[&] { return TextHelper::AnimateCounterText(text, 0, 120, 1, " coins", tween::Ease::Linear); }, "60 coins", "120 coins"},
        {[&] { return TextHelper::AnimateNumberedText(text, 10, 20, 1, "Day ", "!", tween::Ease::Linear); }, "Day 15!", "Day 20!"},
        {[&] { return TextHelper::AnimatePercentageText(text, 0, 8, 1, 10, "Sold ", " items", tween::Ease::Linear); }, "Sold 4/10 items", "Sold 8/10 items"},
        // No total given: the end value is the total.
        {[&] { return TextHelper::AnimatePercentageText(text, 0, 8, 1, 0, "", "", tween::Ease::Linear); }, "4/8", "8/8"},
        {[&] { return TextHelper::AnimatePercentageText(text, 8, 0, 1, -3, "", "", tween::Ease::Linear); }, "4/0", "0/0"},
    };
    for (const Case& c : cases) {
        text->SetText("untouched");
        tween::Tween t = c.start();
        EXPECT_EQ(text->text(), "untouched");  // nothing before the first update
        h.RunFrames(30);
        EXPECT_EQ(text->text(), c.middle);
        // One frame more than the remaining half second, so that rounding in the summed frame
        // times cannot leave the tween just short of its end.
        h.RunFrames(31);
        EXPECT_EQ(text->text(), c.end);
        EXPECT_TRUE(t.IsComplete());
    }

    // The animation ends with its text.
    tween::Tween t = TextHelper::AnimateCounterText(text, 0, 100, 1, "");
    h.RunFrame();
    engine::GameObject::Destroy(text->gameObject());
    // Nobody kills the tween here; it has to stop by itself once its text is destroyed, or it
    // would go on writing to a dead object.
    h.RunFrames(3);
    EXPECT_FALSE(t.IsActive());
}

// ---------------------------------------------------------------- images

TEST(ImageHelper, SizesFollowTheSpriteProportions) {
    engine::Headless h;
    using Lumaro = LumaroSimulator::Scripts::Runtime::Utility::ImageHelper;
    struct Case {
        float w, h;
        Vector2 biggest150;
    };
    // The longer side becomes 150 and the other keeps the ratio: 10 x 40 gives 150 * 10 / 40 =
    // 37.5 wide, so small sprites are enlarged as well.
    for (Case c : {Case{200, 100, {150, 75}}, Case{100, 200, {75, 150}}, Case{128, 128, {150, 150}}, Case{10, 40, {37.5f, 150}}}) {
        engine::ui::Image* image = MakeImage(c.w, c.h);
        Lumaro::FixToBiggestSize(image, 150);
        EXPECT_EQ(image->rectTransform()->sizeDelta(), c.biggest150) << c.w << "x" << c.h;
        // The ratio comes from the sprite and not from the current size, so the calls can follow
        // one another: 200 x 100 becomes 60 x 30 here and 120 x 60 with the height fixed below.
        ImageHelper::FixToWidth(image, 60);
        EXPECT_EQ(image->rectTransform()->sizeDelta(), Vector2(60, c.h * 60 / c.w));
        Lumaro::FixToHeight(image, 60);
        EXPECT_EQ(image->rectTransform()->sizeDelta(), Vector2(c.w * 60 / c.h, 60));
    }
}

TEST(ImageHelper, SetAlphaKeepsTheColour) {
    engine::Headless h;
    engine::ui::Image* image = MakeImage(4, 4);
    image->SetColor(engine::Color(0.2f, 0.4f, 0.6f, 1));
    // Alpha is given on a scale of 0 to 255, so 51 becomes 51 / 255 = 0.2.
    ImageHelper::SetAlpha(image, 51);
    EXPECT_EQ(image->color(), engine::Color(0.2f, 0.4f, 0.6f, 0.2f));
    LumaroSimulator::Scripts::Runtime::Utility::ImageHelper::SetAlpha(image, 255);
    EXPECT_FLOAT_EQ(image->color().a, 1.0f);
}

TEST(ImageHelper, CrossFadeShowsTheNewSpriteThroughATemporaryCopy) {
    engine::Headless h;
    engine::ui::Image* image = MakeImage(4, 4);
    // An existing child shows that the copy is inserted before it, at index 0, and that the
    // clean-up removes the copy alone.
    engine::ui::CreateUIObject("label", image->gameObject());
    auto target = MakeSprite(8, 8);
    tween::Sequence s = ImageHelper::CrossFadeToImage(image, target, 0.5f, tween::Ease::Linear);

    engine::GameObject* temp = image->gameObject()->GetChild(0);
    ASSERT_EQ(temp->name(), "TempImage");
    auto* copy = temp->GetComponent<engine::ui::Image>();
    EXPECT_EQ(copy->sprite(), target);
    EXPECT_FLOAT_EQ(copy->color().a, 0.0f);
    auto* rect = temp->GetComponent<engine::ui::RectTransform>();
    // Anchors from 0 to 1 with zero offsets stretch the copy over the whole image, so it covers
    // the same area whatever the size.
    EXPECT_EQ(rect->anchorMin(), Vector2(0));
    EXPECT_EQ(rect->anchorMax(), Vector2(1));
    EXPECT_EQ(rect->offsetMin(), Vector2(0));
    EXPECT_EQ(rect->offsetMax(), Vector2(0));

    h.RunFrames(15);  // a quarter of a second: both fades run together
    EXPECT_NEAR(image->color().a, 0.5f, 0.02f);
    EXPECT_NEAR(copy->color().a, 0.5f, 0.02f);
    // The image keeps its old sprite while fading out. The new one is assigned at the end, when
    // alpha returns to 1 and the copy is removed, so nothing jumps on screen.
    EXPECT_NE(image->sprite(), target);

    h.RunFrames(16);
    EXPECT_TRUE(s.IsComplete());
    EXPECT_EQ(image->sprite(), target);
    EXPECT_FLOAT_EQ(image->color().a, 1.0f);
    EXPECT_EQ(image->gameObject()->childCount(), 1);  // the copy is gone
    EXPECT_EQ(image->gameObject()->GetChild(0)->name(), "label");
}

TEST(ImageHelper, GrayScaleGivesEachGraphicItsOwnMaterial) {
    engine::Headless h;
    engine::ui::Image* a = MakeImage(4, 4);
    engine::ui::Image* b = MakeImage(4, 4);
    ImageHelper::ToggleGrayScale(a, true);
    // Switching the effect off also assigns a material, with the amount at 1, so b does not fall
    // back to having none.
    ImageHelper::ToggleGrayScale(b, false);
    ASSERT_TRUE(a->material() && b->material());
    EXPECT_EQ(a->material()->shader(), "UI/GrayScale");
    EXPECT_FLOAT_EQ(a->material()->GetFloat("_EffectAmount"), 0.0f);  // grey
    EXPECT_FLOAT_EQ(b->material()->GetFloat("_EffectAmount"), 1.0f);  // full colour
    EXPECT_NE(a->material(), b->material());
    auto loaded = engine::Resources::Load<engine::Material>(engine::Material::GRAYSCALE_PATH);
    // The amount alone could not reveal a shared material, since the last call wrote 1, which is
    // also the resource's value. The pointer comparisons settle it.
    EXPECT_NE(a->material(), loaded);  // the resource itself stays untouched
    EXPECT_FLOAT_EQ(loaded->GetFloat("_EffectAmount"), 1.0f);
}

// ---------------------------------------------------------------- rectangles

TEST(RectTransformHelper, SettersChangeOneComponent) {
    engine::Headless h;
    auto* r = engine::ui::CreateUIObject("rect")->GetComponent<engine::ui::RectTransform>();
    // The two components start with different values, so a setter that touched the wrong one or
    // both would show.
    r->SetAnchoredPosition(Vector2(3, 4));
    r->SetSizeDelta(Vector2(30, 40));
    RectTransformHelper::SetAnchoredXPosition(r, 7);
    EXPECT_EQ(r->anchoredPosition(), Vector2(7, 4));
    RectTransformHelper::SetAnchoredYPosition(r, -2);
    EXPECT_EQ(r->anchoredPosition(), Vector2(7, -2));
    RectTransformHelper::SetSizeDeltaX(r, 50);
    EXPECT_EQ(r->sizeDelta(), Vector2(50, 40));
    RectTransformHelper::SetSizeDeltaY(r, 60);
    EXPECT_EQ(r->sizeDelta(), Vector2(50, 60));

    r->SetAnchors(Vector2(0), Vector2(1));
    r->SetOffsetMin(Vector2(1, 2));
    r->SetOffsetMax(Vector2(-3, -4));
    RectTransformHelper::SetLeftOffset(r, 10);
    EXPECT_EQ(r->offsetMin(), Vector2(10, 2));
    RectTransformHelper::SetBottomOffset(r, 20);
    EXPECT_EQ(r->offsetMin(), Vector2(10, 20));
    // The value is stored in offsetMax.y as given, without a change of sign, so a top edge 30
    // units inside the parent needs -30.
    RectTransformHelper::SetTopOffset(r, -30);
    EXPECT_EQ(r->offsetMax(), Vector2(-3, -30));
}

TEST(RectTransformHelper, CenterWithCustomPivotMovesAQuarterOfTheSize) {
    engine::Headless h;
    struct Case {
        Vector2 pivot, offset;
    };
    // The offset is (0.5 - pivot) * size / 2 on each axis. With size 100 x 40 and pivot (0, 0)
    // that is 0.5 * 100 / 2 = 25 and 0.5 * 40 / 2 = 10; a pivot of 1 turns the sign and 0.5 gives
    // no shift.
    for (Case c : {Case{{0.5f, 0.5f}, {0, 0}}, Case{{0, 0}, {25, 10}}, Case{{1, 1}, {-25, -10}}, Case{{0, 1}, {25, -10}}}) {
        auto* r = engine::ui::CreateUIObject("rect")->GetComponent<engine::ui::RectTransform>();
        r->SetSizeDelta(Vector2(100, 40));
        r->SetPivot(c.pivot);
        r->SetAnchoredPosition(Vector2(300, 200));
        // Read after the size, pivot and anchored position are set, as it is the base from which
        // the offset is measured.
        engine::Vector3 p = r->position();
        engine::Vector3 centre = RectTransformHelper::GetCenterPositionWithCustomPivot(r);
        EXPECT_FLOAT_EQ(centre.x, p.x + c.offset.x) << c.pivot.x << "," << c.pivot.y;
        EXPECT_FLOAT_EQ(centre.y, p.y + c.offset.y) << c.pivot.x << "," << c.pivot.y;
        EXPECT_FLOAT_EQ(centre.z, p.z);
    }
}
