/*
 * Exercises small UI components on a headless engine: toggle skins, a statistics panel that lifts
 * itself above the other UI, a version label, a safe-area fitter and curved text. Tests build the
 * objects, fill the public fields, then let the component take effect by activating the object,
 * adding the component or running a frame, depending on when it reads its input. Skins and curved
 * text are built on inactive objects because they do their first work on creation. The curved text
 * tests work out the expected vertices themselves from the straight glyph layout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "framework/ui/CurvedText.h"
#include "framework/ui/ScreenSafeAreaFitter.h"
#include "framework/ui/StatisticsPanel.h"
#include "framework/ui/ToggleWidgets.h"
#include "framework/ui/VersionText.h"
#include "platform/engine/Application.h"
#include "platform/engine/Headless.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Screen.h"
#include "platform/engine/ui/Text.h"
#include "store/shop/ShopUIPanel.h"

using engine::Vector2;
using engine::Vector3;
using LumaroSimulator::ShopModule::Scripts::Runtime::ShopUIPanel;
using LumaroSimulator::Scripts::Runtime::UI::Panel::UIPanel;

namespace {

// Each call returns a new object and the tests compare pointers, so two sprites with the same
// image size still count as different.
std::shared_ptr<engine::Sprite> MakeSprite(const std::string& name) {
    return engine::Sprite::Create(name, std::make_shared<engine::Texture2D>(name, 4, 4), engine::Rect(0, 0, 4, 4));
}

// An inactive UI object: components get their fields before their creation step.
engine::GameObject* Inactive(const std::string& name, engine::GameObject* parent = nullptr) {
    engine::GameObject* o = engine::ui::CreateUIObject(name, parent);
    o->SetActive(false);
    return o;
}

}  // namespace

// ---------------------------------------------------------------- toggle skins

TEST(SliderToggle, HandleSpriteAnchorsPositionAndCaptionFollowTheToggle) {
    engine::Headless h;
    auto active = MakeSprite("on"), disabled = MakeSprite("off");
    engine::GameObject* root = Inactive("switch");
    auto* toggle = root->AddComponent<engine::ui::Toggle>();
    // Set before the skin exists and without an event, so the first drawing can be right only if
    // the skin reads the toggle's value on creation.
    toggle->SetIsOnWithoutNotify(true);
    auto* handle = engine::ui::CreateUIObject("handle", root)->AddComponent<engine::ui::Image>();
    engine::GameObject* onText = engine::GameObject::Create("on text", root);
    engine::GameObject* offText = engine::GameObject::Create("off text", root);
    auto* skin = root->AddComponent<SliderToggle>();
    skin->_toggle = toggle;
    skin->_handleImage = handle;
    skin->_handlePadding = 6;
    skin->_activeSprite = active;
    skin->_disabledSprite = disabled;
    skin->_activeText = onText;
    skin->_disabledText = offText;
    root->SetActive(true);  // created: drawn with the current value

    // Checks the whole look for one state. Both anchors sit on one edge and the padding points
    // inwards: on gives anchor x = 1 with offset -6, off gives anchor x = 0 with offset +6.
    // Exactly one of the two captions is active.
    auto expect = [&](bool on) {
        engine::ui::RectTransform* r = handle->rectTransform();
        EXPECT_EQ(handle->sprite(), on ? active : disabled);
        EXPECT_EQ(r->anchorMin(), on ? Vector2(1, 0.5f) : Vector2(0, 0.5f));
        EXPECT_EQ(r->anchorMax(), r->anchorMin());
        EXPECT_EQ(r->anchoredPosition(), Vector2(on ? -6.0f : 6.0f, 0));
        EXPECT_EQ(onText->activeSelf(), on);
        EXPECT_EQ(offText->activeSelf(), !on);
    };
    expect(true);
    toggle->SetIsOn(false);
    expect(false);

    // Changed while disabled: redrawn when enabled again.
    skin->SetEnabled(false);
    // The silent setter raises no event, so the redraw can come only from enabling the skin.
    toggle->SetIsOnWithoutNotify(true);
    skin->SetEnabled(true);
    expect(true);

    // The toggle outlives the skin: its listener goes with the skin.
    engine::GameObject::Destroy(skin);
    // The destruction takes effect during this frame. Afterwards the toggle changes to off, but
    // the handle keeps the "on" sprite because nothing redraws it.
    h.RunFrame();
    toggle->SetIsOn(false);
    EXPECT_EQ(handle->sprite(), active);
}

TEST(ToggleImageButton, ShowsTheSpriteOfTheToggleState) {
    engine::Headless h;
    auto active = MakeSprite("on"), disabled = MakeSprite("off");
    engine::GameObject* root = Inactive("toggle");
    auto* toggle = root->AddComponent<engine::ui::Toggle>();
    auto* image = root->AddComponent<engine::ui::Image>();
    auto* button = root->AddComponent<ToggleImageButton>();
    button->_toggle = toggle;
    button->_image = image;
    button->_activeSprite = active;
    button->_disabledSprite = disabled;
    root->SetActive(true);
    EXPECT_EQ(image->sprite(), nullptr);  // set when it starts
    // The toggle was never set and starts off, hence the disabled sprite. Later changes show at
    // once, without another frame.
    h.RunFrame();
    EXPECT_EQ(image->sprite(), disabled);
    toggle->SetIsOn(true);
    EXPECT_EQ(image->sprite(), active);
    toggle->SetIsOn(false);
    EXPECT_EQ(image->sprite(), disabled);
}

// ---------------------------------------------------------------- statistics panel

namespace {
// Derives from the shop panel to show that subclasses count as the shop; OtherPanel shares only
// the UIPanel base and has to be ignored.
class DerivedShopPanel : public ShopUIPanel {};
class OtherPanel : public UIPanel {};
}  // namespace

TEST(StatisticsPanel, RisesAboveTheUIWhileTheShopIsOpen) {
    engine::Headless h;
    auto* stats = engine::ui::CreateUIObject("stats")->AddComponent<StatisticsPanel>();
    auto* shop = engine::GameObject::Create("shop")->AddComponent<DerivedShopPanel>();  // derived from the shop panel
    auto* other = engine::GameObject::Create("other")->AddComponent<OtherPanel>();
    // The subscription is made at start, not on creation, so a toggle before this frame would go
    // unheard.
    h.RunFrame();  // started: listening

    other->TogglePanel(true);
    EXPECT_EQ(stats->gameObject()->GetComponent<engine::ui::Canvas>(), nullptr);

    shop->TogglePanel(true);
    // No frame runs between the two opens. The second has to notice that the components are
    // already there: the count stays 2, one canvas and one raycaster.
    shop->TogglePanel(true);  // opened twice: one canvas only
    h.RunFrame();
    EXPECT_EQ(stats->TemporaryComponentCount(), 2u);
    EXPECT_EQ(stats->gameObject()->GetComponents<engine::ui::Canvas>().size(), 1u);
    auto* canvas = stats->gameObject()->GetComponent<engine::ui::Canvas>();
    EXPECT_TRUE(canvas->overrideSorting());
    EXPECT_EQ(canvas->sortingOrder(), 999);
    // A bit test, so other channels may be set as well.
    EXPECT_TRUE(canvas->additionalShaderChannels() & engine::ui::Canvas::CHANNEL_TEXCOORD1);
    EXPECT_EQ(stats->gameObject()->GetComponents<engine::ui::GraphicRaycaster>().size(), 1u);

    other->TogglePanel(false);  // not the shop: nothing happens
    h.RunFrame();
    EXPECT_EQ(stats->TemporaryComponentCount(), 2u);

    shop->TogglePanel(false);  // the first close removes both
    // The components are gone from the object only after a frame has run. Opens are not counted:
    // two opens are undone by this one close.
    h.RunFrame();
    EXPECT_EQ(stats->TemporaryComponentCount(), 0u);
    EXPECT_EQ(stats->gameObject()->GetComponent<engine::ui::Canvas>(), nullptr);
    EXPECT_EQ(stats->gameObject()->GetComponent<engine::ui::GraphicRaycaster>(), nullptr);

    // Gone: no longer listens.
    engine::GameObject::Destroy(stats->gameObject());
    // The event is static, so a subscription left behind would outlive the object and the next
    // toggle would call into it. The count of 0 shows that nothing stayed subscribed.
    h.RunFrame();
    shop->TogglePanel(true);
    h.RunFrame();
    EXPECT_EQ(UIPanel::OnToggledEvent().Count(), 0u);
}

// ---------------------------------------------------------------- version text

TEST(VersionText, ShowsTheVersionAndTheBuildInfo) {
    engine::Headless h;
    EXPECT_EQ(engine::Application::Version(), "1.0.0");
    engine::Application::Current().SetVersion("1.4.2");
    auto* text = engine::ui::CreateUIObject("version")->AddComponent<engine::ui::Text>();
    auto* version = text->gameObject()->AddComponent<KorvelGames::BaseProject::UI::VersionText>();
    // Filled in after the component was added to an active object, which works because the label
    // is written at the first frame and not on creation.
    version->_text = text;
    h.RunFrame();
    // value() throws when the resource is absent, which fails the test here instead of comparing
    // against nothing.
    std::string buildInfo = engine::Resources::LoadText("BuildInfo").value();  // shipped with the game
    EXPECT_FALSE(buildInfo.empty());
    EXPECT_EQ(text->text(), "v1.4.2 (" + buildInfo + ")");
    EXPECT_TRUE(text->gameObject()->activeSelf());
}

TEST(VersionText, WithoutBuildInfoTheTextIsHidden) {
    std::filesystem::path content = std::filesystem::temp_directory_path() / "lumaro-versiontext-content";
    // The Resources folder exists but is empty, so the first engine finds no BuildInfo. The braces
    // end that engine before the second one starts on the same folder.
    std::filesystem::create_directories(content / "Resources");
    {
        engine::Headless::Options o;
        o.contentDir = content.string();
        engine::Headless h(o);
        auto* text = engine::ui::CreateUIObject("version")->AddComponent<engine::ui::Text>();
        auto* version = text->gameObject()->AddComponent<KorvelGames::BaseProject::UI::VersionText>();
        version->_text = text;
        h.RunFrame();
        EXPECT_FALSE(text->gameObject()->activeSelf());
        EXPECT_EQ(text->text(), "");
    }
    {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the engine below can read it.
        std::ofstream(content / "Resources" / "BuildInfo.txt") << "build 57";
        engine::Headless::Options o;
        o.contentDir = content.string();
        engine::Headless h(o);
        engine::Application::Current().SetVersion("1.4.2");
        auto* text = engine::ui::CreateUIObject("version")->AddComponent<engine::ui::Text>();
        text->gameObject()->AddComponent<KorvelGames::BaseProject::UI::VersionText>()->_text = text;
        h.RunFrame();
        EXPECT_EQ(text->text(), "v1.4.2 (build 57)");
    }
    // Runs after both engines have left their scopes, so neither still uses the folder.
    std::filesystem::remove_all(content);
}

// ---------------------------------------------------------------- safe area

TEST(ScreenSafeAreaFitter, AnchorsFollowTheSafeAreaWithTheTopAllowance) {
    using Gameplay::Utility::ScreenSafeAreaFitter;
    // One screen size and safe area, with the anchors expected from them.
    struct Case {
        int w, h;
        engine::Rect safe;
        Vector2 min, max;
    };
    // Rectangles are x, y, width, height, so 90 + 2250 = 2340 reaches the top. The lower anchor is
    // the safe corner divided by the screen size, such as 80 / 2400. The upper y divides by the
    // height less 30 when the safe area ends below the top: 2250 / 2310 = 0.974 instead of 2250 /
    // 2340 = 0.962. That quotient is not clamped, so 2320 / 2310 exceeds 1. When the safe area
    // reaches the top, the anchor is exactly 1.
    const Case cases[] = {
        // A phone with a top cut-out: the rectangle reaches 30 px of the height above the safe area.
        {1080, 2340, engine::Rect(0, 0, 1080, 2250), Vector2(0, 0), Vector2(1, 2250.0f / 2310.0f)},
        // A top inset under 30 px: the rectangle reaches above the screen.
        {1080, 2340, engine::Rect(0, 0, 1080, 2320), Vector2(0, 0), Vector2(1, 2320.0f / 2310.0f)},
        // Safe area up to the top: no allowance.
        {1080, 2340, engine::Rect(0, 90, 1080, 2250), Vector2(0, 90.0f / 2340.0f), Vector2(1, 1)},
        // Landscape with side insets on a second screen size.
        {2400, 1080, engine::Rect(80, 40, 2240, 1040), Vector2(80.0f / 2400.0f, 40.0f / 1080.0f), Vector2(2320.0f / 2400.0f, 1)},
        // No insets at all.
        {1920, 1080, engine::Rect(0, 0, 1920, 1080), Vector2(0, 0), Vector2(1, 1)},
    };
    for (const Case& c : cases) {
        // A new engine for each case, so no object from the case before is left over.
        engine::Headless h;
        engine::Screen::Current().SetSize(c.w, c.h);
        engine::Screen::Current().SetSafeArea(c.safe);
        engine::GameObject* o = engine::ui::CreateUIObject("safe area");
        // The fitter does its work as soon as it is added, so size and safe area have to be set
        // before this line, and the anchors are read without running a frame.
        o->AddComponent<ScreenSafeAreaFitter>();
        auto* r = o->GetComponent<engine::ui::RectTransform>();
        EXPECT_NEAR(r->anchorMin().x, c.min.x, 1e-6) << c.w << "x" << c.h;
        EXPECT_NEAR(r->anchorMin().y, c.min.y, 1e-6) << c.w << "x" << c.h;
        EXPECT_NEAR(r->anchorMax().x, c.max.x, 1e-6) << c.w << "x" << c.h;
        EXPECT_NEAR(r->anchorMax().y, c.max.y, 1e-6) << c.w << "x" << c.h;

        // Fitted once: later safe-area changes are not followed.
        engine::Screen::Current().SetSafeArea(engine::Rect(0, 0, 10, 10));
        // Following the new 10 x 10 area would pull the top anchor close to 0.
        h.RunFrames(2);
        EXPECT_NEAR(r->anchorMax().y, c.max.y, 1e-6);
    }
}

// ---------------------------------------------------------------- curved text

namespace {

struct CurvedFixture : ::testing::Test {
    engine::Headless h;
    engine::ui::Text* text = nullptr;
    Gameplay::Utility::CurvedText* curved = nullptr;

    // Leaves the object inactive, so each test can set its text and work out the expected vertices
    // before the curve is first applied on activation.
    void SetUp() override {
        engine::GameObject* o = Inactive("title");
        text = o->AddComponent<engine::ui::Text>();
        text->SetFontSize(100);  // each glyph 50 wide
        // Keeps the text on one line, so its width is 50 times the number of characters.
        text->SetEnableWordWrapping(false);
        text->rectTransform()->SetSizeDelta(Vector2(400, 200));
        curved = o->AddComponent<Gameplay::Utility::CurvedText>();  // finds the text on its object
        // Climbs evenly from 0 to 1 across the text. With the scaling of 100 used in Expected, the
        // right end is raised by 100 units, whatever the width.
        curved->vertexCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    }

    // The quads of a straight layout, bent as the curve says: rotated about each
    // glyph's bottom-centre point by the slope's angle and raised by curve(t) * scaling.
    std::vector<Vector3> Expected(float angleDegrees) {
        // Starts from the glyph layout and not from the mesh, so it can be called right after
        // SetText, before the mesh has been rebuilt.
        std::vector<Vector3> straight = Straight();
        auto glyphs = text->glyphs();
        engine::Rect b = text->textBounds();
        std::vector<Vector3> out = straight;
        float a = angleDegrees * 3.14159265f / 180.0f;
        for (auto& g : glyphs) {
            // Invisible glyphs keep their straight corners, since out started as a copy.
            if (!g.isVisible) continue;
            // vertexIndex is the first of the glyph's four corners. i is bottom-left and i + 2 the
            // opposite top-right, so their mean x is the centre of the glyph.
            auto i = static_cast<std::size_t>(g.vertexIndex);
            Vector2 mid((straight[i].x + straight[i + 2].x) / 2, g.baseline.y);
            // Position along the text from 0 to 1. For "ab", 100 wide, the first glyph's centre
            // gives 25 / 100 = 0.25.
            float t = (mid.x - b.xMin()) / b.width;
            for (std::size_t k = 0; k < 4; ++k) {
                Vector2 p(straight[i + k].x - mid.x, straight[i + k].y - mid.y);
                // Rotates the corner about the pivot, moves it back and then raises it. The term
                // 100 * t, and one angle for all glyphs, are right only for the straight-line
                // curve from SetUp; another curve needs its own value and slope at each t.
                out[i + k] = Vector3(p.x * std::cos(a) - p.y * std::sin(a) + mid.x, p.x * std::sin(a) + p.y * std::cos(a) + mid.y + 100 * t, 0);
            }
        }
        return out;
    }

    // The glyph quads as laid out: bottom-left, top-left, top-right, bottom-right.
    std::vector<Vector3> Straight() {
        std::vector<Vector3> out;
        for (auto& g : text->glyphs()) {
            out.emplace_back(g.bottomLeft.x, g.bottomLeft.y, 0);
            out.emplace_back(g.bottomLeft.x, g.topRight.y, 0);
            out.emplace_back(g.topRight.x, g.topRight.y, 0);
            out.emplace_back(g.topRight.x, g.bottomLeft.y, 0);
        }
        return out;
    }

    void ExpectVertices(const std::vector<Vector3>& expected) {
        const std::vector<Vector3>& v = text->vertices();
        // Stops this helper when the sizes differ, so the loop cannot read past the end of
        // expected.
        ASSERT_EQ(v.size(), expected.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            EXPECT_NEAR(v[i].x, expected[i].x, 0.05) << i;
            EXPECT_NEAR(v[i].y, expected[i].y, 0.05) << i;
        }
    }
};

}  // namespace

TEST_F(CurvedFixture, GlyphsRiseAndTurnAlongTheCurve) {
    text->SetText("ab");
    std::vector<Vector3> expected = Expected(45);  // slope 1 over a width of 100: 45 degrees
    text->gameObject()->SetActive(true);
    ExpectVertices(expected);
    // The first glyph's bottom-left corner: 25 left and 20 below its bottom-centre
    // point, turned by 45 degrees and raised by 25 (t = 0.25).
    const auto& g = text->glyphs()[0];
    const float mx = (g.bottomLeft.x + g.topRight.x) / 2, c = std::cos(0.78539816f);
    // At 45 degrees sine and cosine are equal, so c stands for both. The corner (-25, -20) turns
    // to (-3.54, -31.82), and the rise of 25 brings y to -6.82 from the baseline.
    EXPECT_NEAR(text->vertices()[0].x, mx + (-25 * c + 20 * c), 0.05);
    EXPECT_NEAR(text->vertices()[0].y, g.baseline.y + (-25 * c - 20 * c) + 25, 0.05);

    // Curving again while listening bends the straight text once, not twice.
    curved->CurveText();
    ExpectVertices(expected);

    // A change of the text is curved at the next mesh rebuild.
    text->SetText("abcd");
    // The same rise of 100 over twice the width turns each glyph by only 26.6 degrees, and the
    // first glyph, now at t = 25 / 200 = 0.125, is raised by 12.5.
    expected = Expected(std::atan2(1.0f, 2.0f) * 180 / 3.14159265f);  // width 200: slope 1/2
    h.RunFrame();
    ExpectVertices(expected);

    // Disabled: straight again.
    unsigned before = text->vertexVersion();
    // No frame is run: disabling restores the straight mesh at once. The version has to rise too,
    // because that is how a reader of the mesh can tell that the vertices changed.
    curved->SetEnabled(false);
    ExpectVertices(Straight());
    EXPECT_GT(text->vertexVersion(), before);
}

TEST_F(CurvedFixture, AnEmptyTextIsCurvedWhenItGetsCharacters) {
    text->gameObject()->SetActive(true);
    // There is nothing to bend yet, but the component still has to be listening, or the text set
    // below would stay straight.
    EXPECT_TRUE(text->vertices().empty());
    text->SetText("ab");
    std::vector<Vector3> expected = Expected(45);
    h.RunFrame();  // the late pass rebuilds the mesh and reports the change
    ExpectVertices(expected);
}

TEST_F(CurvedFixture, TheDefaultCurveIsAGentleArch) {
    engine::AnimationCurve c = Gameplay::Utility::CurvedText::DefaultCurve();
    EXPECT_FLOAT_EQ(c.Evaluate(0), 0);
    EXPECT_NEAR(c.Evaluate(0.5f), 0.25f, 1e-5);
    EXPECT_NEAR(c.Evaluate(1), 0, 1e-5);
    // Repeated adding of 0.05f gathers rounding error, so the last step may miss 1; that end is
    // checked on its own above.
    for (float t = 0; t <= 1.0f; t += 0.05f) {
        EXPECT_GE(c.Evaluate(t), -1e-4) << t;
        EXPECT_LE(c.Evaluate(t), 0.2501f) << t;  // weighted tangents: no overshoot
    }
    // Swaps the linear curve from SetUp for the default one, including how it behaves outside the
    // range 0 to 1.
    curved->Reset();
    EXPECT_EQ(curved->vertexCurve.preWrapMode, engine::WrapMode::Once);
    EXPECT_EQ(curved->vertexCurve.postWrapMode, engine::WrapMode::Once);
}
