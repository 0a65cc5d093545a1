/*
 * Covers rich text parsing, glyph and mesh generation, image sizing and materials, and the packing
 * of generated sprites into one atlas. The text tests count rebuilds through the static
 * Text::onTextChanged event, which reports for all texts, so their handlers are removed again by
 * token. A text marks its mesh dirty when changed and rebuilds it on the next read of its results
 * or in the late pass of a frame; the expected counts depend on that. The atlas test works on
 * pixels directly and needs no UI fixture.
 */
#include "UiFixture.h"
#include "platform/engine/ui/Text.h"

namespace uitest {
namespace {

// Table-driven: each input lists the runs it must yield, as text, pixel size, bold flag, colour
// and line index.
TEST(RichText, ParsesTheTagSubsetIntoRuns) {
    // The alpha of 0.5 is there to be dropped: runs without a colour tag are expected with alpha
    // 1.
    const Color base(0.2f, 0.2f, 0.2f, 0.5f);
    const Color grey(0.2f, 0.2f, 0.2f, 1);  // run colours carry no graphic alpha
    const Color red(1, 0, 0, 1);
    const Color semi = *Color::FromHex("#00FF0080");
    struct Case {
        std::string text;
        std::vector<TextRun> runs;
    } cases[] = {
        {"plain", {{"plain", 40, false, grey, 0}}},
        {"a<b>bold</b>c", {{"a", 40, false, grey, 0}, {"bold", 40, true, grey, 0}, {"c", 40, false, grey, 0}}},
        {"<size=50%>small</size>big", {{"small", 20, false, grey, 0}, {"big", 40, false, grey, 0}}},
        {"<color=#FF0000>x<color=#00FF0080>y</color>z</color>w",
         {{"x", 40, false, red, 0}, {"y", 40, false, semi, 0}, {"z", 40, false, red, 0}, {"w", 40, false, grey, 0}}},
        {"<color=red><b>A</b></color>", {{"A", 40, true, red, 0}}},
        {"one<br>two<BR><br>four", {{"one", 40, false, grey, 0}, {"two", 40, false, grey, 1}, {"four", 40, false, grey, 3}}},
        {"1 < 2 <i>x</i> <color=nope>", {{"1 < 2 <i>x</i> <color=nope>", 40, false, grey, 0}}},
        {"<size=150%><b>Big</b></size>\nnext", {{"Big", 60, true, grey, 0}, {"next", 40, false, grey, 1}}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseRichText(c.text, 40, base, false), c.runs) << c.text;
    // The last argument switches tag parsing off, so the markup comes back as one plain run.
    EXPECT_EQ(ParseRichText("<b>x</b>", 40, base, false, false), (std::vector<TextRun>{{"<b>x</b>", 40, false, grey, 0}}));
}

TEST_F(UiTest, TextGlyphsFollowTheMetricAndRaiseTheChangedEvent) {
    Canvas* hud = MakeCanvas("Hud");
    RectTransform* rt = MakeRect("Label", hud->gameObject(), Rect(0, 0, 200, 100));
    auto* text = rt->gameObject()->AddComponent<Text>();
    text->SetFontSize(20);
    text->SetAlignment(TextAnchor::UpperLeft);
    std::vector<Text*> changed;
    auto token = Text::onTextChanged().Subscribe([&](Text* t) { changed.push_back(t); });

    text->SetText("Hi <b>you</b>");
    // No frame has run since SetText, so the mesh is built by this read, and the event has been
    // raised once by then.
    const auto& glyphs = text->glyphs();
    ASSERT_EQ(glyphs.size(), 6u);  // "Hi you"
    EXPECT_EQ(changed.size(), 1u);
    // rect-local: pivot bottom-left, so x from 0; advance 10 each
    EXPECT_FLOAT_EQ(glyphs[1].bottomLeft.x, 10);
    // The space keeps its place in the glyph list although it draws nothing, so indices match the
    // characters left after the tags are removed.
    EXPECT_FALSE(glyphs[2].isVisible);
    EXPECT_TRUE(glyphs[3].bold);
    // Six glyphs of 10 px end at x 60; the bold ones advance like the rest.
    EXPECT_FLOAT_EQ(glyphs[5].topRight.x, 60);
    EXPECT_FLOAT_EQ(glyphs[0].topRight.y - glyphs[0].bottomLeft.y, 20);
    EXPECT_LE(glyphs[0].topRight.y, 100);
    // Four vertices per glyph, the invisible space included: 6 * 4 = 24.
    EXPECT_EQ(text->vertices().size(), 24u);

    // Centred alignment and word wrap at the rect width (200 px = 20 glyphs of 10 px).
    text->SetAlignment(TextAnchor::MiddleCenter);
    // 10 + 1 + 12 = 23 characters need 230 px. That exceeds 200, so the text breaks at the space
    // into two lines, while preferredWidth still reports the unwrapped 230.
    text->SetText("aaaaaaaaaa bbbbbbbbbbbb");
    EXPECT_EQ(text->lineCount(), 2);
    Rect b = text->textBounds();
    EXPECT_NEAR(b.center().x, 100, 1e-3);
    EXPECT_NEAR(b.center().y, 50, 1e-3);
    EXPECT_NEAR(text->preferredWidth(), 230, 1e-3);
    // Alignment and text were both changed, but the mesh was rebuilt once, at the first read, so
    // one event was added.
    EXPECT_EQ(changed.size(), 2u);

    // A handler rebuilding the mesh inside the event does not raise it again.
    text->SetText("x");
    int raised = 0;
    auto t2 = Text::onTextChanged().Subscribe([&](Text* t) {
        ++raised;
        // Regenerates the mesh from inside the event, which would recurse without end if it raised
        // the event again. The edit comes after it because rebuilding replaces the vertices.
        t->ForceMeshUpdate();
        t->vertices()[0].y += 5;
        t->UpdateVertexData();
    });
    app.RunFrame();  // late pass regenerates the dirty mesh
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(text->IsMeshDirty());
    // An offset of exactly 5 shows that the handler's edit was applied once and survived the rest
    // of the frame.
    EXPECT_FLOAT_EQ(text->vertices()[0].y, text->glyphs()[0].bottomLeft.y + 5);
    // The handlers capture locals of this test by reference while the event is static, so they
    // have to be removed before those locals go out of scope.
    Text::onTextChanged().UnsubscribeToken(token);
    Text::onTextChanged().UnsubscribeToken(t2);

    // UTF-8 counts characters, not bytes.
    text->SetText("caf\xC3\xA9\xE2\x80\x99");
    // Three one-byte letters, a two-byte and a three-byte sequence: 8 bytes but 5 characters.
    EXPECT_EQ(text->characterCount(), 5);
    EXPECT_EQ(text->glyphs()[3].character, U'\u00E9');
}

// The late pass rebuilds a text whose rect a layout resized (here through its parent,
// a world-space canvas), whose content changed, that was marked dirty or that came
// back, and leaves unchanged texts alone.
TEST_F(UiTest, TextsFollowARectResizedAboveThem) {
    GameObject* board = CreateUIObject("Board");
    board->AddComponent<Canvas>()->SetRenderMode(RenderMode::WorldSpace);
    auto* boardRect = board->GetComponent<RectTransform>();
    boardRect->SetSizeDelta({200, 100});
    GameObject* label = CreateUIObject("Label", board);
    auto* labelRect = label->GetComponent<RectTransform>();
    // Stretched with zero size delta, so the label has the board's size and changes with it
    // without being touched itself.
    labelRect->SetAnchors(Vector2(0), Vector2(1));
    labelRect->SetSizeDelta(Vector2(0));
    auto* text = label->AddComponent<Text>();
    text->SetFontSize(20);
    text->SetText("aaaaaaaaaa bbbbbbbbbbbb");
    int rebuilt = 0;
    auto token = Text::onTextChanged().Subscribe([&](Text*) { ++rebuilt; });
    app.RunFrame();
    EXPECT_EQ(rebuilt, 1);
    // Three frames without a change must not add a rebuild.
    app.RunFrames(3);
    EXPECT_EQ(rebuilt, 1);

    // At 400 px the 230 px text fits on one line, so a stale mesh would still show two.
    boardRect->SetSizeDelta({400, 100});
    app.RunFrame();
    EXPECT_EQ(rebuilt, 2);
    EXPECT_FALSE(text->IsMeshDirty());
    EXPECT_EQ(text->lineCount(), 1);

    app.RunFrames(2);
    text->SetText("changed");
    app.RunFrame();
    EXPECT_EQ(rebuilt, 3);
    app.RunFrames(2);
    text->SetMeshDirty();
    app.RunFrame();
    EXPECT_EQ(rebuilt, 4);
    label->SetActive(false);
    app.RunFrame();
    // Changed while inactive: the count stays at 4 over two frames, and the rebuild happens in the
    // first frame after the label is shown again.
    text->SetText("while away");
    app.RunFrames(2);
    EXPECT_EQ(rebuilt, 4);
    label->SetActive(true);
    app.RunFrame();
    EXPECT_EQ(rebuilt, 5);
    EXPECT_FALSE(text->IsMeshDirty());
    Text::onTextChanged().UnsubscribeToken(token);
}

TEST_F(UiTest, ImageNativeSizeFillAndGrayscaleMaterial) {
    Canvas* hud = MakeCanvas("Hud");
    auto tex = std::make_shared<Texture2D>("t", 64, 64);
    auto sprite = Sprite::Create("icon", tex, Rect(0, 0, 48, 32), Vector2(0.5f), 50);
    RectTransform* rt = MakeRect("Icon", hud->gameObject(), Rect(0, 0, 10, 10));
    auto* img = rt->gameObject()->AddComponent<Image>();
    img->SetSprite(sprite);
    img->SetNativeSize();
    // The sprite has 50 pixels per unit, so the scale is 100 / 50 = 2 and 48 x 32 becomes 96 x 64.
    // The 10 x 10 rect set before is replaced.
    EXPECT_EQ(rt->sizeDelta(), Vector2(96, 64));  // 100 / pixelsPerUnit scaling
    img->SetType(ImageType::Filled);
    img->SetFillMethod(FillMethod::Horizontal);
    // Out of range on purpose: the amount is clamped to 1.
    img->SetFillAmount(1.5f);
    EXPECT_FLOAT_EQ(img->fillAmount(), 1);

    auto gray = Resources::Load<Material>(Material::GRAYSCALE_PATH);
    ASSERT_TRUE(gray);
    // Works on a copy, because the loaded material is shared. Setting the effect to 0 on the copy
    // must leave the loaded one at 1.
    auto instance = std::make_shared<Material>(*gray);
    instance->SetFloat("_EffectAmount", 0);
    img->SetMaterial(instance);
    EXPECT_FLOAT_EQ(gray->GetFloat("_EffectAmount"), 1);
    EXPECT_FLOAT_EQ(img->material()->GetFloat("_EffectAmount"), 0);
    img->SetColor(Color(1, 1, 1, 0.5f));
    rt->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    // The colour's alpha and the group's alpha multiply: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(img->EffectiveAlpha(), 0.25f);
}

}  // namespace
}  // namespace uitest

#include "platform/engine/ui/SpriteAtlasBuilder.h"

namespace uitest {
namespace {

// Generates four sprites in code and checks them by reading pixels back through each sprite's rect
// in the shared texture.
TEST(SpriteAtlas, GeneratedSpritesArePackedWithTheirPixels) {
    SpriteAtlasBuilder b;
    b.AddSolid("Red", 8, 4, Color::red())
        .AddCircle("Dot", 16, Color::white())
        .AddLabel("Price", "$12", Color::black(), 2, Color::white())
        .AddIcon("Arrow", 10, 10, [](PixelCanvas& p) { p.FillTriangle({0, 0}, {10, 5}, {0, 10}, Color::green()); });
    auto atlas = b.Build("SpriteAtlases/Generated");
    EXPECT_EQ(atlas->spriteCount(), 4);
    EXPECT_EQ(atlas->GetSprite("Unknown"), nullptr);
    auto red = atlas->GetSprite("Red");
    auto dot = atlas->GetSprite("Dot");
    auto label = atlas->GetSprite("Price");
    // Stops before the pointers are dereferenced; an unknown name yields null, as checked above.
    ASSERT_TRUE(red && dot && label);
    EXPECT_EQ(red->texture(), dot->texture());  // one texture
    EXPECT_EQ(red->rect().size(), Vector2(8, 4));
    EXPECT_EQ(label->rect().size(), Vector2(PixelCanvas::TextWidth("$12", 2) + 4, 14));
    const auto& tex = *red->texture();
    // Four values per pixel over the full texture, unused space included.
    EXPECT_EQ(tex.pixels().size(), static_cast<std::size_t>(tex.width() * tex.height() * 4));
    // A sprite's rect gives its place in the atlas, so its origin has to be added to reach its
    // pixels. One pixel inwards avoids sampling the edge.
    EXPECT_EQ(tex.GetPixel(static_cast<int>(red->rect().x) + 1, static_cast<int>(red->rect().y) + 1), Color::red());
    // Circle: opaque centre, clear corner. Sprites do not overlap.
    Rect d = dot->rect();
    // The circle is 16 px across, so offset 8 is its centre, while the corner of its square lies
    // outside it.
    EXPECT_FLOAT_EQ(tex.GetPixel(static_cast<int>(d.x) + 8, static_cast<int>(d.y) + 8).a, 1);
    EXPECT_FLOAT_EQ(tex.GetPixel(static_cast<int>(d.x), static_cast<int>(d.y)).a, 0);
    auto sprites = atlas->GetSprites();
    for (std::size_t i = 0; i < sprites.size(); ++i)
        for (std::size_t j = i + 1; j < sprites.size(); ++j) {
            Rect a = sprites[i]->rect(), c = sprites[j]->rect();
            // Two rects are apart when one ends before the other starts on at least one axis.
            // Using <= allows sprites to touch, since the maximum edge is exclusive. With j
            // starting after i, four sprites give six pairs.
            bool apart = a.xMax() <= c.xMin() || c.xMax() <= a.xMin() || a.yMax() <= c.yMin() || c.yMax() <= a.yMin();
            EXPECT_TRUE(apart) << sprites[i]->name() << " / " << sprites[j]->name();
        }
    // The label has ink on its background.
    Rect l = label->rect();
    int ink = 0;
    for (int y = 0; y < static_cast<int>(l.height); ++y)
        for (int x = 0; x < static_cast<int>(l.width); ++x)
            if (tex.GetPixel(static_cast<int>(l.x) + x, static_cast<int>(l.y) + y) == Color::black()) ++ink;
    // Counts exact black inside the label's rect, so background and blended pixels do not add to
    // it. The limit is a lower bound and leaves the glyph shapes free to change.
    EXPECT_GT(ink, 20);
}

}  // namespace
}  // namespace uitest
