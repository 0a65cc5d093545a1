/*
 * Builds the look of a product from its id, name and rack kind as a list of boxes, cylinders and
 * spheres. MakeProductShape picks two colours from the id, looks for keywords in the lowered name
 * and hands over to one maker function. Each maker adds parts to its own Builder and ends with
 * Done, which measures them and names the style. No state is kept between calls, so the same input
 * gives the same shape. Box sizes come from a separate lookup by box type.
 */
#include "store/boxes/ProductShapes.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule {

using engine::Color;
using engine::Vector3;
using Kind = ProductShape::Kind;

namespace {

// Body colours: soft cosmetic shades that read well under the store's warm light.
constexpr std::array<Color, 12> BODY_COLORS{{
    {0.96f, 0.62f, 0.72f}, {0.55f, 0.82f, 0.74f}, {0.70f, 0.62f, 0.90f}, {0.52f, 0.72f, 0.95f},
    {0.98f, 0.55f, 0.45f}, {0.98f, 0.90f, 0.72f}, {0.30f, 0.66f, 0.68f}, {0.99f, 0.75f, 0.55f},
    {0.62f, 0.34f, 0.52f}, {0.92f, 0.80f, 0.38f}, {0.86f, 0.30f, 0.38f}, {0.80f, 0.90f, 0.55f},
}};
// The order matters beyond the cap choice: Lipstick and Palette compare against entry 0, and
// several makers take entry 2 for dark parts and entry 3 for metal ones.
constexpr std::array<Color, 4> CAP_COLORS{{{0.97f, 0.97f, 0.95f}, {0.85f, 0.70f, 0.32f}, {0.16f, 0.16f, 0.18f}, {0.78f, 0.80f, 0.84f}}};
constexpr Color LABEL{0.99f, 0.98f, 0.94f};
constexpr Color GOLD{0.85f, 0.70f, 0.32f};
constexpr Color WOOD{0.70f, 0.50f, 0.32f};
constexpr Color BRISTLE{0.22f, 0.18f, 0.16f};

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for non-ASCII bytes.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Matches parts of words too, so "brush" is found in "toothbrush". The words must be lower case,
// since the name has been lowered.
bool HasAny(const std::string& name, std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(), [&](const char* w) { return name.find(w) != std::string::npos; });
}

struct Builder {
    ProductShape shape;
    void Add(Kind kind, Vector3 center, Vector3 size, Color color, float roll = 0) { shape.parts.push_back({kind, center, size, color, roll}); }
    ProductShape Done(std::string style) {
        // The corners start inverted, so the first part sets both of them.
        Vector3 lo(1e9f), hi(-1e9f);
        for (const auto& p : shape.parts) {
            // Extents swaps width and height only past 45 degrees, so slightly tilted parts, such
            // as scissor blades, are measured as if upright.
            const Vector3 e = p.Extents();
            lo = glm::min(lo, p.center - e / 2.0f);
            hi = glm::max(hi, p.center + e / 2.0f);
        }
        // The collider is centred on the pivot in x and z, so each of those is twice the longer
        // reach. The hair dryer reaches 0.095 one way and 0.061 the other, which gives a width of
        // 0.19. Height is simply the top, because the pivot is at the bottom.
        shape.bounds = Vector3(std::max(hi.x, -lo.x) * 2, hi.y, std::max(hi.z, -lo.z) * 2);
        shape.style = std::move(style);
        return shape;
    }
};

ProductShape Bottle(Color body, Color cap, bool pump) {
    Builder b;
    b.Add(Kind::Cylinder, {0, 0.075f, 0}, {0.065f, 0.15f, 0.065f}, body);
    // The label is 0.002 wider than the body, so it shows as a band instead of being hidden
    // inside.
    b.Add(Kind::Cylinder, {0, 0.07f, 0}, {0.067f, 0.06f, 0.067f}, LABEL);
    b.Add(Kind::Cylinder, {0, 0.162f, 0}, {0.03f, 0.024f, 0.03f}, body);
    if (pump) {
        b.Add(Kind::Cylinder, {0, 0.185f, 0}, {0.02f, 0.026f, 0.02f}, cap);
        // The spout reaches x = 0.032, still within the label's radius of 0.0335, so a pump does
        // not widen the bounds.
        b.Add(Kind::Box, {0.012f, 0.2f, 0}, {0.04f, 0.012f, 0.016f}, cap);
    } else {
        b.Add(Kind::Cylinder, {0, 0.185f, 0}, {0.036f, 0.026f, 0.036f}, cap);
    }
    return b.Done(pump ? "pump bottle" : "bottle");
}

// Stands on its cap: the cap ends at 0.024 and the body starts at 0.025. Unequal x and z diameters
// flatten the body, and the label is a box just deep enough to show at front and back.
ProductShape Tube(Color body, Color cap) {
    Builder b;
    b.Add(Kind::Cylinder, {0, 0.012f, 0}, {0.034f, 0.024f, 0.034f}, cap);
    b.Add(Kind::Cylinder, {0, 0.085f, 0}, {0.05f, 0.12f, 0.03f}, body);
    b.Add(Kind::Box, {0, 0.085f, 0}, {0.044f, 0.05f, 0.032f}, LABEL);
    b.Add(Kind::Box, {0, 0.15f, 0}, {0.054f, 0.012f, 0.012f}, body);
    return b.Done("tube");
}

ProductShape Jar(Color body, Color cap) {
    Builder b;
    b.Add(Kind::Cylinder, {0, 0.028f, 0}, {0.085f, 0.056f, 0.085f}, body);
    b.Add(Kind::Cylinder, {0, 0.03f, 0}, {0.087f, 0.022f, 0.087f}, LABEL);
    b.Add(Kind::Cylinder, {0, 0.066f, 0}, {0.09f, 0.022f, 0.09f}, cap);
    return b.Done("jar");
}

ProductShape Lipstick(Color body, Color cap) {
    Builder b;
    // The first cap colour is replaced by gold here. The comparison works because the cap is an
    // exact copy of a table entry; id 8, for example, gives (8 / 2) % 4 = 0 and so a gold base.
    b.Add(Kind::Cylinder, {0, 0.025f, 0}, {0.026f, 0.05f, 0.026f}, cap == CAP_COLORS[0] ? GOLD : cap);
    b.Add(Kind::Cylinder, {0, 0.056f, 0}, {0.022f, 0.012f, 0.022f}, GOLD);
    b.Add(Kind::Cylinder, {0, 0.074f, 0}, {0.017f, 0.024f, 0.017f}, body);
    b.Add(Kind::Sphere, {0, 0.087f, 0}, {0.017f, 0.014f, 0.017f}, body);
    return b.Done("lipstick");
}

ProductShape Mascara(Color body, Color cap) {
    Builder b;
    b.Add(Kind::Cylinder, {0, 0.04f, 0}, {0.022f, 0.08f, 0.022f}, body);
    b.Add(Kind::Cylinder, {0, 0.11f, 0}, {0.018f, 0.06f, 0.018f}, cap);
    return b.Done("mascara");
}

// Takes a cap colour like its neighbours but ignores it: the cap is dark for every id.
ProductShape NailPolish(Color body, Color cap) {
    (void)cap;
    Builder b;
    b.Add(Kind::Box, {0, 0.022f, 0}, {0.04f, 0.044f, 0.04f}, body);
    b.Add(Kind::Cylinder, {0, 0.066f, 0}, {0.02f, 0.044f, 0.02f}, CAP_COLORS[2]);
    return b.Done("nail polish");
}

ProductShape Perfume(Color body, Color cap) {
    Builder b;
    // Only the colour channels come from the body; alpha is set to 0.8 here.
    b.Add(Kind::Box, {0, 0.045f, 0}, {0.07f, 0.09f, 0.035f}, Color(body.r, body.g, body.b, 0.8f));
    b.Add(Kind::Box, {0, 0.045f, 0}, {0.04f, 0.03f, 0.037f}, LABEL);
    b.Add(Kind::Cylinder, {0, 0.098f, 0}, {0.016f, 0.014f, 0.016f}, GOLD);
    b.Add(Kind::Sphere, {0, 0.118f, 0}, {0.034f, 0.034f, 0.034f}, cap);
    return b.Done("perfume");
}

ProductShape Spray(Color body, Color cap) {
    Builder b;
    b.Add(Kind::Cylinder, {0, 0.085f, 0}, {0.055f, 0.17f, 0.055f}, body);
    b.Add(Kind::Cylinder, {0, 0.08f, 0}, {0.057f, 0.07f, 0.057f}, LABEL);
    b.Add(Kind::Cylinder, {0, 0.185f, 0}, {0.05f, 0.03f, 0.05f}, cap);
    return b.Done("spray");
}

ProductShape Palette(Color body, Color cap) {
    Builder b;
    b.Add(Kind::Box, {0, 0.05f, 0}, {0.1f, 0.1f, 0.016f}, cap == CAP_COLORS[0] ? CAP_COLORS[2] : cap);
    // Lays four pans out two by two: 0 and 1 on top, 2 and 3 below, even ones at negative x. Each
    // is brighter than the last, with red going from 0.7 to 1.15 times the body's, so the channels
    // are capped at 1: 0.98 x 1.15 would be 1.127.
    for (int i = 0; i < 4; ++i) {
        const float x = (i % 2 == 0 ? -0.022f : 0.022f), y = (i < 2 ? 0.072f : 0.028f);
        const Color c(std::min(1.0f, body.r * (0.7f + 0.15f * static_cast<float>(i))), std::min(1.0f, body.g * (0.8f + 0.1f * static_cast<float>(i))),
                      std::min(1.0f, body.b * (0.75f + 0.1f * static_cast<float>(i))));
        b.Add(Kind::Cylinder, {x, y, -0.009f}, {0.034f, 0.034f, 0.004f}, c);
    }
    return b.Done("palette");
}

ProductShape Bar(Color body) {
    Builder b;
    b.Add(Kind::Box, {0, 0.02f, 0}, {0.09f, 0.04f, 0.06f}, body);
    // Taller and deeper than the bar by 0.002 but narrower, so it reads as a wrapper round the
    // middle.
    b.Add(Kind::Box, {0, 0.02f, 0}, {0.06f, 0.042f, 0.062f}, LABEL);
    return b.Done("bar");
}

ProductShape Brush(Color body) {
    Builder b;
    b.Add(Kind::Cylinder, {0, 0.055f, 0}, {0.014f, 0.11f, 0.014f}, body);
    b.Add(Kind::Cylinder, {0, 0.125f, 0}, {0.016f, 0.03f, 0.016f}, GOLD);
    b.Add(Kind::Sphere, {0, 0.16f, 0}, {0.026f, 0.05f, 0.026f}, BRISTLE);
    return b.Done("brush");
}

ProductShape HairBrush(Color body) {
    Builder b;
    b.Add(Kind::Box, {0, 0.045f, 0}, {0.03f, 0.09f, 0.02f}, body);
    b.Add(Kind::Box, {0, 0.13f, 0}, {0.07f, 0.09f, 0.025f}, body);
    // The bristles reach z = -0.021 on one side only, yet the symmetric bounds make the whole item
    // 0.042 deep.
    b.Add(Kind::Box, {0, 0.13f, -0.016f}, {0.058f, 0.076f, 0.01f}, BRISTLE);
    return b.Done("hair brush");
}

ProductShape Comb(Color body) {
    Builder b;
    b.Add(Kind::Box, {0, 0.1f, 0}, {0.028f, 0.2f, 0.008f}, body);
    // The teeth sit at heights 0.03 to 0.18 and overlap the spine by 0.001, which leaves no gap.
    // They reach x = -0.035, so the bounds are 0.07 wide although the spine is only 0.028.
    for (int i = 0; i < 6; ++i) b.Add(Kind::Box, {-0.024f, 0.03f + 0.03f * static_cast<float>(i), 0}, {0.022f, 0.008f, 0.006f}, body);
    return b.Done("comb");
}

ProductShape Toothbrush(Color body) {
    Builder b;
    b.Add(Kind::Box, {0, 0.08f, 0}, {0.014f, 0.16f, 0.012f}, body);
    b.Add(Kind::Box, {0, 0.17f, -0.01f}, {0.014f, 0.03f, 0.014f}, LABEL);
    return b.Done("toothbrush");
}

ProductShape Scissors(Color body) {
    Builder b;
    b.Add(Kind::Box, {-0.008f, 0.1f, 0}, {0.008f, 0.1f, 0.004f}, CAP_COLORS[3], 6);
    b.Add(Kind::Box, {0.008f, 0.1f, 0}, {0.008f, 0.1f, 0.004f}, CAP_COLORS[3], -6);
    b.Add(Kind::Cylinder, {-0.016f, 0.025f, 0}, {0.03f, 0.03f, 0.008f}, body);
    b.Add(Kind::Cylinder, {0.016f, 0.025f, 0}, {0.03f, 0.03f, 0.008f}, body);
    return b.Done("scissors");
}

ProductShape Sponge(Color body) {
    Builder b;
    b.Add(Kind::Sphere, {0, 0.03f, 0}, {0.06f, 0.06f, 0.06f}, body);
    return b.Done("sponge");
}

ProductShape Razor(Color body) {
    Builder b;
    b.Add(Kind::Cylinder, {0, 0.06f, 0}, {0.016f, 0.12f, 0.016f}, body);
    b.Add(Kind::Box, {0, 0.13f, 0}, {0.045f, 0.018f, 0.014f}, CAP_COLORS[3]);
    return b.Done("razor");
}

ProductShape NailFile(Color body) {
    Builder b;
    b.Add(Kind::Box, {0, 0.09f, 0}, {0.018f, 0.18f, 0.004f}, Color(0.80f, 0.62f, 0.55f));
    // Slightly wider and thicker than the file, so the coloured grip encloses its lower third.
    b.Add(Kind::Box, {0, 0.03f, 0}, {0.02f, 0.06f, 0.006f}, body);
    return b.Done("nail file");
}

ProductShape Tweezers(Color body) {
    Builder b;
    b.Add(Kind::Box, {-0.006f, 0.05f, 0}, {0.006f, 0.1f, 0.003f}, body, 4);
    b.Add(Kind::Box, {0.006f, 0.05f, 0}, {0.006f, 0.1f, 0.003f}, body, -4);
    b.Add(Kind::Box, {0, 0.1f, 0}, {0.02f, 0.012f, 0.005f}, CAP_COLORS[3]);
    return b.Done("tweezers");
}

ProductShape HairDryer(Color body) {
    Builder b;
    b.Add(Kind::Box, {0, 0.05f, 0}, {0.03f, 0.1f, 0.03f}, body);
    // A roll of 90 lays the cylinder on its side, so its 0.13 height becomes length along x, from
    // -0.055 to 0.075. The two end pieces below start exactly at those ends; moving one part means
    // moving the others.
    b.Add(Kind::Cylinder, {0.01f, 0.125f, 0}, {0.055f, 0.13f, 0.055f}, body, 90);
    b.Add(Kind::Cylinder, {0.085f, 0.125f, 0}, {0.04f, 0.02f, 0.04f}, CAP_COLORS[2], 90);
    b.Add(Kind::Cylinder, {-0.058f, 0.125f, 0}, {0.058f, 0.006f, 0.058f}, CAP_COLORS[3], 90);
    return b.Done("hair dryer");
}

ProductShape Mirror(Color body) {
    Builder b;
    b.Add(Kind::Cylinder, {0, 0.045f, 0}, {0.09f, 0.09f, 0.012f}, body);
    // Set towards negative z so that the glass stands 0.002 proud of the frame on that side only.
    b.Add(Kind::Cylinder, {0, 0.045f, -0.004f}, {0.076f, 0.076f, 0.008f}, Color(0.82f, 0.90f, 0.96f));
    return b.Done("mirror");
}

}  // namespace

ProductShape MakeProductShape(std::int32_t productId, const std::string& rawName, std::int32_t shelfTypeId) {
    // Dropping the sign first keeps the table indexes below in range for negative ids.
    const std::size_t id = static_cast<std::size_t>(productId < 0 ? -productId : productId);
    // 5 shares no factor with 12, so twelve consecutive ids get twelve different bodies, and
    // neighbours land far apart: ids 1, 2 and 3 take entries 5, 10 and 3. The cap changes every
    // second id, so a pair of colours returns after 24 ids.
    const Color body = BODY_COLORS[(id * 5) % BODY_COLORS.size()];
    const Color cap = CAP_COLORS[(id / 2) % CAP_COLORS.size()];
    const std::string name = Lower(rawName);

    // The first match wins, so narrower phrases must stay above the general words they contain.
    // "lip balm" has to be caught here, before "balm" makes it a jar.
    if (HasAny(name, {"lipstick", "lip balm", "lip"})) return Lipstick(body, cap);
    if (HasAny(name, {"mascara", "eyeliner", "liner", "concealer"})) return Mascara(body, cap);
    // Must come before the plain "nail" test, or a nail file would become a polish bottle.
    if (HasAny(name, {"nail file", "emery"})) return NailFile(body);
    if (HasAny(name, {"nail", "polish", "varnish"})) return NailPolish(body, cap);
    if (HasAny(name, {"dryer", "straightener", "curler"})) return HairDryer(body);
    if (HasAny(name, {"tweezer"})) return Tweezers(body);
    if (HasAny(name, {"perfume", "parfum", "cologne", "fragrance", "eau de"})) return Perfume(body, cap);
    if (HasAny(name, {"palette", "eyeshadow", "shadow", "blush", "powder", "compact", "highlighter", "bronzer"})) return Palette(body, cap);
    // Toothbrushes and hair brushes are tested before the bare "brush", which would match both.
    if (HasAny(name, {"toothbrush"})) return Toothbrush(body);
    if (HasAny(name, {"hair brush", "hairbrush", "paddle"})) return HairBrush(body);
    if (HasAny(name, {"brush"})) return Brush(body);
    if (HasAny(name, {"comb"})) return Comb(body);
    if (HasAny(name, {"scissor", "clipper", "nipper"})) return Scissors(body);
    if (HasAny(name, {"razor", "shaver", "trimmer"})) return Razor(body);
    if (HasAny(name, {"mirror"})) return Mirror(body);
    if (HasAny(name, {"sponge", "puff", "blender"})) return Sponge(body);
    if (HasAny(name, {"soap", "bar"})) return Bar(body);
    // Comes before the tube and jar words, so a "shower gel" is a bottle and not a tube.
    if (HasAny(name, {"shower", "shampoo", "conditioner"})) return Bottle(body, cap, false);
    if (HasAny(name, {"hand cream"})) return Tube(body, cap);
    if (HasAny(name, {"toothpaste", "tube", "gel", "scrub", "mask", "sunscreen", "paste"})) return Tube(body, cap);
    if (HasAny(name, {"cream", "jar", "butter", "balm", "wax", "moistur", "pomade"})) return Jar(body, cap);
    if (HasAny(name, {"spray", "deodorant", "hairspray", "mist", "foam", "mousse"})) return Spray(body, cap);
    // "hand wash" gets a pump here; the bare "wash" in the next test gives a plain bottle.
    if (HasAny(name, {"lotion", "pump", "hand wash", "liquid", "foundation", "serum"})) return Bottle(body, cap, true);
    if (HasAny(name, {"shampoo", "conditioner", "shower", "bottle", "oil", "toner", "cleanser", "water", "wash"})) return Bottle(body, cap, false);
    // No keyword matched, so the rack kind decides and odd or even ids add variety: id 7 on kind
    // 25 is a brush, id 8 a comb. Kind 23 and unknown kinds share the default.
    switch (shelfTypeId) {
        case 24: return id % 2 ? Lipstick(body, cap) : Palette(body, cap);
        case 25: return id % 2 ? Brush(body) : Comb(body);
        default: return id % 2 ? Bottle(body, cap, false) : Tube(body, cap);
    }
}

// Accepts any number: 3, zero and negative values get the same size as the larger ones.
engine::Vector3 BoxSizeOf(std::int32_t boxType) {
    switch (boxType) {
        case 1: return {0.5f, 0.3f, 0.4f};
        case 2: return {0.56f, 0.36f, 0.44f};
        case 4: return {0.44f, 0.26f, 0.34f};
        default: break;
    }
    // Larger numbers: flat, wide boxes (racks come in these).
    return {1.0f, 0.42f, 0.7f};
}

}  // namespace LumaroSimulator::Scripts::Runtime::OrderDeliveryModule
