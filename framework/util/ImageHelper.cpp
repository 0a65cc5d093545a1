/*
 * Sizes UI images by their sprite's proportions and changes the opacity, sprite or material of
 * graphics. The sizing methods first restore the native size and scale from it. The cross-fade
 * builds a temporary child and a tween sequence whose completion callback removes that child. Grey
 * scale hands out copies of one cached material, which is loaded on first use and dropped at an
 * engine reset.
 */
#include "framework/util/ImageHelper.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Resources.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/tween/Targets.h"

namespace Gameplay::Utility {

namespace {
// The grey-scale material once loaded; each engine run loads its own.
std::shared_ptr<engine::Material> _grayScaleMaterial;
// Runs during static initialisation, so the reset is registered before any call; after a reset the
// next ToggleGrayScale loads the material again.
const bool g_reset = [] {
    engine::Engine::RegisterStaticReset([] { _grayScaleMaterial.reset(); });
    return true;
}();
}  // namespace

// The native size has to be set before sizeDelta is read, or the ratio would come from the
// previous size. A 200 x 100 sprite at width 50 gets height 100 * 50 / 200 = 25. The native width
// is the divisor and must not be 0.
void ImageHelper::FixToWidth(engine::ui::Image* image, float width) {
    image->SetNativeSize();
    engine::Vector2 native = image->rectTransform()->sizeDelta();
    image->rectTransform()->SetSizeDelta(engine::Vector2(width, native.y * width / native.x));
}

// Mirrors FixToWidth with the native height as divisor: 200 x 100 at height 50 becomes 100 wide.
void ImageHelper::FixToHeight(engine::ui::Image* image, float height) {
    image->SetNativeSize();
    engine::Vector2 native = image->rectTransform()->sizeDelta();
    image->rectTransform()->SetSizeDelta(engine::Vector2(native.x * height / native.y, height));
}

void ImageHelper::SetAlpha(engine::ui::Graphic* graphic, int alpha) { graphic->SetAlpha(static_cast<float>(alpha) / 255.0f); }

tween::Sequence ImageHelper::CrossFadeToImage(engine::ui::Image* image, std::shared_ptr<engine::Sprite> targetSprite, float duration, tween::Ease ease) {
    engine::GameObject* tempObject = engine::ui::CreateUIObject("TempImage", image->gameObject());
    tempObject->SetAsFirstSibling();
    tempObject->transform().SetLocalScale(engine::Vector3(1));
    engine::ui::RectTransform* rect = engine::ui::RequireRect(tempObject);
    // Anchors at opposite corners with zero offsets stretch the copy over the image's whole
    // rectangle.
    rect->SetAnchors(engine::Vector2(0), engine::Vector2(1));
    rect->SetOffsetMin(engine::Vector2(0));
    rect->SetOffsetMax(engine::Vector2(0));
    auto* temp = tempObject->AddComponent<engine::ui::Image>();
    temp->SetAlpha(0);
    temp->SetSprite(targetSprite);

    // The tween callbacks run long after this method returns, so they go through handles and do
    // nothing once an image is destroyed.
    engine::Handle<engine::ui::Image> source(image), copy(temp);
    auto fade = [](engine::Handle<engine::ui::Image> h, float to, float d, tween::Ease e) {
        return tween::FadeTo([h] { return h.Get() ? h.Get()->color().a : 0.0f; },
                             [h](float a) { if (auto* i = h.Get()) i->SetAlpha(a); }, to, d)
            .SetEase(e)
            .SetTarget(h.Get()->gameObject());
    };
    tween::Sequence s = tween::NewSequence();
    s.Append(fade(source, 0, duration, ease)).Join(fade(copy, 1, duration, ease));
    // The image has faded to 0 by now, so it takes the sprite and full opacity before the copy
    // goes. The captured pointer keeps the sprite alive until then.
    s.SetTarget(image->gameObject()).OnComplete([source, copy, targetSprite] {
        if (engine::ui::Image* i = source.Get()) {
            i->SetSprite(targetSprite);
            i->SetAlpha(1);
        }
        if (engine::ui::Image* c = copy.Get()) engine::GameObject::Destroy(c->gameObject());
    });
    return s;
}

void ImageHelper::ToggleGrayScale(engine::ui::Graphic* graphic, bool value) {
    (void)g_reset;
    if (!_grayScaleMaterial) _grayScaleMaterial = engine::Resources::Load<engine::Material>(engine::Material::GRAYSCALE_PATH);
    if (!_grayScaleMaterial) return;
    // Setting the value on the cached material itself would carry over into every later copy.
    auto instance = std::make_shared<engine::Material>(*_grayScaleMaterial);
    instance->SetFloat("_EffectAmount", value ? 0.0f : 1.0f);
    graphic->SetMaterial(std::move(instance));
}

}  // namespace Gameplay::Utility

namespace LumaroSimulator::Scripts::Runtime::Utility {

// The native size is read here only to choose the side: at size 60, 300 x 200 becomes 60 x 40 and
// 200 x 300 becomes 40 x 60.
void ImageHelper::FixToBiggestSize(engine::ui::Image* image, float size) {
    image->SetNativeSize();
    engine::Vector2 native = image->rectTransform()->sizeDelta();
    if (native.x > native.y)
        FixToWidth(image, size);
    else
        FixToHeight(image, size);
}

}  // namespace LumaroSimulator::Scripts::Runtime::Utility
