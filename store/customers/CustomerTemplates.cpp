/*
 * Builds the customer figures out of primitive shapes and poses them while they move.
 * RegisterCustomerTemplates ties a template name to a builder for each customer type, and
 * BuildFigure then assembles the body, hand, money, bag, navigation agent, animator and customer
 * components on the root it is given. The figures have no skeletal clips: the animator graph only
 * keeps track of a named state and its time, and CustomerFigurePose reads both on update and turns
 * the four limb pivots to match. State names are therefore shared text between the graph, the pose
 * code and NpcCustomerView, and have to be changed in all three together. Registration has to come
 * before a figure is requested by its template name.
 */
#include <array>
#include <cmath>
#include <string>

#include "framework/injection/InjectableBehaviour.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Resources.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/navigation/NavMesh.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/LayerMask.h"
#include "platform/engine/rendering/Material.h"
#include "platform/engine/rendering/Mesh.h"
#include "store/customers/CustomerBagView.h"
#include "store/customers/CustomerFigurePose.h"
#include "store/customers/CustomerSpawnController.h"
#include "store/customers/NpcCustomerView.h"
#include "store/customers/NpcHandReference.h"

namespace LumaroSimulator::Scripts::Runtime::CustomerModule {

namespace {

// The colours in which templates differ. Skin covers neck, head, forearms and palms, top covers
// torso and sleeves, and bottom covers hips and legs. Eyes, money and bag use fixed colours in
// BuildFigure.
struct FigureLook {
    engine::Color skin;
    engine::Color hair;
    engine::Color top;
    engine::Color bottom;
    engine::Color shoes;
};

// One look per template: four skin tones, outfits in soft shop colours.
const std::array<FigureLook, CustomerSpawnController::NPC_TYPE_COUNT> LOOKS{{
    {{0.96f, 0.80f, 0.69f}, {0.35f, 0.22f, 0.12f}, {0.86f, 0.45f, 0.58f}, {0.22f, 0.25f, 0.36f}, {0.15f, 0.15f, 0.17f}},
    {{0.78f, 0.57f, 0.42f}, {0.10f, 0.08f, 0.07f}, {0.36f, 0.62f, 0.72f}, {0.84f, 0.80f, 0.70f}, {0.40f, 0.26f, 0.18f}},
    {{0.55f, 0.37f, 0.25f}, {0.08f, 0.06f, 0.05f}, {0.95f, 0.78f, 0.35f}, {0.30f, 0.32f, 0.30f}, {0.95f, 0.95f, 0.95f}},
    {{0.99f, 0.87f, 0.77f}, {0.86f, 0.70f, 0.40f}, {0.50f, 0.72f, 0.52f}, {0.45f, 0.33f, 0.25f}, {0.20f, 0.18f, 0.16f}},
    {{0.36f, 0.24f, 0.17f}, {0.12f, 0.09f, 0.08f}, {0.93f, 0.93f, 0.90f}, {0.18f, 0.30f, 0.55f}, {0.60f, 0.20f, 0.25f}},
    {{0.90f, 0.72f, 0.58f}, {0.55f, 0.27f, 0.15f}, {0.62f, 0.48f, 0.78f}, {0.16f, 0.16f, 0.18f}, {0.85f, 0.85f, 0.88f}},
    {{0.70f, 0.50f, 0.36f}, {0.22f, 0.16f, 0.12f}, {0.90f, 0.52f, 0.38f}, {0.62f, 0.58f, 0.48f}, {0.25f, 0.20f, 0.18f}},
    {{0.98f, 0.84f, 0.74f}, {0.62f, 0.62f, 0.60f}, {0.32f, 0.42f, 0.60f}, {0.55f, 0.55f, 0.58f}, {0.12f, 0.12f, 0.12f}},
}};

constexpr float WALK_SPEED = 1.6f;
// The view compares the remaining distance with this value to decide that it has arrived, so a
// larger value makes figures stop, and act, farther from their target point.
constexpr float STOPPING_DISTANCE = 0.25f;

// The size becomes the local scale, so anything parented to a part is measured in fractions of
// that part and not in world units.
engine::GameObject* Part(engine::GameObject* parent, const std::string& name, engine::PrimitiveType shape, const engine::Vector3& localPosition,
                         const engine::Vector3& size, const engine::Color& colour) {
    auto* o = engine::CreatePrimitive(shape, name, parent, engine::CreateMaterial("Npc" + name, colour));
    o->transform().SetLocalPosition(localPosition);
    o->transform().SetLocalScale(size);
    return o;
}

// An unscaled joint. Children keep their own measures, and turning the joint swings them about its
// origin, which is why limbs hang below a pivot instead of being turned about their own middle.
engine::GameObject* Pivot(engine::GameObject* parent, const std::string& name, const engine::Vector3& localPosition) {
    auto* o = engine::GameObject::Create(name, parent);
    o->transform().SetLocalPosition(localPosition);
    return o;
}

// Speed drives Idle and Walk, with 0.1 as the threshold: the view sets 2 to walk and 0 to stand.
// The two pick-up states have no transition leading in, because the view plays them by name.
std::shared_ptr<engine::AnimatorController> FigureAnimatorController() {
    using engine::AnimatorConditionMode;
    using engine::AnimatorParameterType;
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "NpcCustomer";
    c->AddParameter("Speed", AnimatorParameterType::Float)
        .AddParameter("HandMoney", AnimatorParameterType::Bool)
        .AddParameter("PickUpLow", AnimatorParameterType::Trigger)
        .AddParameter("Expensive", AnimatorParameterType::Trigger);
    // The two pick-up lengths, 1.0 and 0.35, equal the waits in NpcCustomerView::CheckRackAsync.
    // Change them together, or the products leave the shelf out of step with the arm.
    c->AddState("Idle", 2.0f, true)
        .AddState("Walk", 1.0f, true)
        .AddState("Pick Up High", 1.0f)
        .AddState("Pick Up Medium", 0.35f)
        .AddState("Hand Money", 1.0f, true)
        .AddState("Expensive", 1.0f);
    c->layers[0].defaultState = "Idle";
    c->AddTransition({"Idle", "Walk", {{"Speed", AnimatorConditionMode::Greater, 0.1f}}});
    c->AddTransition({"Walk", "Idle", {{"Speed", AnimatorConditionMode::Less, 0.1f}}});
    // HandMoney is a bool and not a trigger, so the arm stays held out for as long as the customer
    // waits, until the view clears the flag and the next transition leads back to Idle.
    c->AddTransition({"", "Hand Money", {{"HandMoney", AnimatorConditionMode::If, 0}}});
    c->AddTransition({"Hand Money", "Idle", {{"HandMoney", AnimatorConditionMode::IfNot, 0}}});
    c->AddTransition({"", "Expensive", {{"Expensive", AnimatorConditionMode::If, 0}}});
    // These three carry no condition, so no parameter has to be set or cleared for a figure to
    // return to Idle after a single gesture.
    c->AddTransition({"Pick Up High", "Idle", {}, true, 1.0f});
    c->AddTransition({"Pick Up Medium", "Idle", {}, true, 1.0f});
    c->AddTransition({"Expensive", "Idle", {}, true, 1.0f});
    return c;
}

// Puts one figure together under the root. Parts stand on y = 0 and face +z, the side the eyes are
// on. Objects are created first and wired at the end, since the components refer to one another.
void BuildFigure(engine::GameObject& root, int index) {
    // The remainder keeps an index past the table in range by starting over: with eight looks,
    // index 9 would take look 1.
    const FigureLook& look = LOOKS[static_cast<std::size_t>(index) % LOOKS.size()];
    using engine::PrimitiveType;
    using engine::Vector3;
    // Built when the first figure is made and then handed to the animator of every figure, so a
    // change to this graph affects them all.
    static const std::shared_ptr<engine::AnimatorController> controller = FigureAnimatorController();

    auto* body = engine::GameObject::Create("Body", &root);
    // The pivot sits at hip height. The leg is 0.8 long and centred 0.4 below, so it starts at
    // 0.86 and ends at 0.06, and the shoe, centred at 0.04 and 0.08 high, rests its sole on 0.
    auto* leftLeg = Pivot(body, "LeftLeg", {-0.1f, 0.86f, 0});
    auto* rightLeg = Pivot(body, "RightLeg", {0.1f, 0.86f, 0});
    for (auto* leg : {leftLeg, rightLeg}) {
        Part(leg, "Leg", PrimitiveType::Box, {0, -0.4f, 0}, {0.15f, 0.8f, 0.17f}, look.bottom);
        Part(leg, "Shoe", PrimitiveType::Box, {0, -0.82f, 0.04f}, {0.16f, 0.08f, 0.26f}, look.shoes);
    }
    Part(body, "Hips", PrimitiveType::Box, {0, 0.9f, 0}, {0.38f, 0.16f, 0.22f}, look.bottom);
    Part(body, "Torso", PrimitiveType::Box, {0, 1.2f, 0}, {0.42f, 0.52f, 0.24f}, look.top);
    Part(body, "Neck", PrimitiveType::Box, {0, 1.49f, 0}, {0.1f, 0.08f, 0.1f}, look.skin);
    Part(body, "Head", PrimitiveType::Sphere, {0, 1.63f, 0}, {0.24f, 0.27f, 0.25f}, look.skin);
    Part(body, "Hair", PrimitiveType::Sphere, {0, 1.69f, -0.025f}, {0.26f, 0.2f, 0.26f}, look.hair);
    const engine::Color eyes{0.12f, 0.1f, 0.1f};
    Part(body, "LeftEye", PrimitiveType::Sphere, {-0.05f, 1.64f, 0.115f}, {0.035f, 0.035f, 0.02f}, eyes);
    Part(body, "RightEye", PrimitiveType::Sphere, {0.05f, 1.64f, 0.115f}, {0.035f, 0.035f, 0.02f}, eyes);

    auto* leftArm = Pivot(body, "LeftArm", {-0.27f, 1.42f, 0});
    auto* rightArm = Pivot(body, "RightArm", {0.27f, 1.42f, 0});
    for (auto* arm : {leftArm, rightArm}) {
        Part(arm, "Sleeve", PrimitiveType::Box, {0, -0.14f, 0}, {0.12f, 0.3f, 0.13f}, look.top);
        Part(arm, "Forearm", PrimitiveType::Box, {0, -0.42f, 0}, {0.095f, 0.28f, 0.1f}, look.skin);
        Part(arm, "Palm", PrimitiveType::Sphere, {0, -0.6f, 0}, {0.1f, 0.11f, 0.1f}, look.skin);
    }

    // The right hand: what flies to it, the cash or card it holds out, and what the player taps.
    auto* hand = Pivot(rightArm, "Hand", {0, -0.64f, 0.04f});
    auto* money = Part(hand, "Cash", PrimitiveType::Box, {0, -0.02f, 0.06f}, {0.07f, 0.012f, 0.15f}, {0.42f, 0.7f, 0.42f});
    // A child of the scaled banknote, so these are fractions of it: a width of 1.05 is 0.0735 and
    // a height of 0.5 is 0.006. It stands out slightly at the sides.
    Part(money, "CashBand", PrimitiveType::Box, {0, 0.6f, 0}, {1.05f, 0.5f, 0.25f}, {0.9f, 0.9f, 0.82f});
    money->SetActive(false);
    auto* card = Part(hand, "Card", PrimitiveType::Box, {0, -0.02f, 0.05f}, {0.055f, 0.008f, 0.085f}, {0.2f, 0.35f, 0.75f});
    Part(card, "CardChip", PrimitiveType::Box, {0.2f, 0.7f, 0.2f}, {0.3f, 0.5f, 0.2f}, {0.9f, 0.78f, 0.35f});
    card->SetActive(false);
    // The layer goes on the hand object that carries the collider. The collider is wider than the
    // 0.1 palm, which makes it easier to hit, and as a trigger it does not push other bodies.
    hand->SetLayer(engine::LayerMask::NameToLayer("ProductView"));
    auto* handCollider = hand->AddComponent<engine::BoxCollider>();
    handCollider->SetSize({0.25f, 0.25f, 0.3f});
    handCollider->SetIsTrigger(true);

    // The shopping bag hangs from the left hand; its placeholder peeks out once it holds something.
    auto* bagObject = Pivot(leftArm, "Bag", {0, -0.78f, 0.02f});
    Part(bagObject, "Paper", PrimitiveType::Box, {0, 0, 0}, {0.14f, 0.3f, 0.3f}, {0.8f, 0.64f, 0.45f});
    Part(bagObject, "Stripe", PrimitiveType::Box, {0, 0.05f, 0}, {0.145f, 0.05f, 0.305f}, {0.86f, 0.42f, 0.58f});
    Part(bagObject, "Handle", PrimitiveType::Box, {0, 0.17f, 0}, {0.02f, 0.06f, 0.14f}, {0.55f, 0.4f, 0.28f});
    auto* placeHolder = engine::GameObject::Create("PlaceHolder", bagObject);
    Part(placeHolder, "Bottle", PrimitiveType::Cylinder, {0, 0.17f, 0.06f}, {0.06f, 0.07f, 0.06f}, {0.95f, 0.7f, 0.8f});
    Part(placeHolder, "Tube", PrimitiveType::Box, {0, 0.16f, -0.07f}, {0.05f, 0.1f, 0.05f}, {0.55f, 0.78f, 0.9f});
    // Hidden until the view puts something in the bag. The bag itself also starts hidden, and the
    // view toggles it separately.
    placeHolder->SetActive(false);
    auto* bag = bagObject->AddComponent<CustomerBagView>();
    bag->SetPlaceHolderProduct(placeHolder);
    bagObject->SetActive(false);

    auto* agent = root.AddComponent<engine::NavMeshAgent>();
    agent->SetSpeed(WALK_SPEED);
    agent->SetStoppingDistance(STOPPING_DISTANCE);
    agent->SetAngularSpeed(360);
    agent->SetRadius(0.3f);
    auto* animator = root.AddComponent<engine::Animator>();
    animator->SetController(controller);
    auto* handReference = root.AddComponent<NpcHandReference>();
    auto* view = root.AddComponent<NpcCustomerView>();
    // The hand reference and the view need each other, so both components must exist before either
    // receives its parts.
    handReference->SetParts(hand, money, card, view);
    view->SetParts(agent, animator, handReference, bag);
    root.AddComponent<CustomerFigurePose>()->SetParts(animator, leftLeg, rightLeg, leftArm, rightArm);
    auto* marker = root.AddComponent<KorvelInjector::InjectableBehaviour>();
    marker->SetContextType(KorvelInjector::ContextType::Scene);
    // Lists the components to be injected. CustomerFigurePose is left out because it works from
    // the animator and the limbs alone.
    marker->SetComponentsToInject({view, handReference});
}

}  // namespace

void CustomerFigurePose::SetParts(engine::Animator* animator, engine::GameObject* leftLeg, engine::GameObject* rightLeg,
                                  engine::GameObject* leftArm, engine::GameObject* rightArm) {
    _animator = animator;
    _leftLeg = leftLeg;
    _rightLeg = rightLeg;
    _leftArm = leftArm;
    _rightArm = rightArm;
}

// Turns the animator's current state into limb angles in degrees. A negative angle about x brings
// a hanging arm forward and up: -75 holds it out in front, -160 lifts it almost overhead.
void CustomerFigurePose::Update() {
    auto* animator = _animator.Get();
    if (!animator) return;
    static const int WALK = engine::Animator::StringToHash("Walk");
    static const int PICK_UP_HIGH = engine::Animator::StringToHash("Pick Up High");
    static const int PICK_UP_MEDIUM = engine::Animator::StringToHash("Pick Up Medium");
    static const int HAND_MONEY = engine::Animator::StringToHash("Hand Money");
    static const int EXPENSIVE = engine::Animator::StringToHash("Expensive");
    const auto state = animator->GetCurrentAnimatorStateInfo(0);
    auto is = [&state](int hash) { return state.shortNameHash == hash || state.fullPathHash == hash; };
    float dt = engine::Engine::Current().deltaTime();
    float legSwing = 0, armSwing = 0, reach = 0;
    if (is(WALK)) {
        // Seven radians a second give one full stride in about 0.9 seconds. Outside Walk the phase
        // returns to 0, so the next walk starts from straight limbs.
        _phase += dt * 7.0f;
        const float wave = std::sin(_phase);
        legSwing = 28.0f * wave;
        armSwing = 22.0f * wave;
    } else {
        _phase = 0;
    }
    // Drops the completed loops and keeps the progress within the current one, so 2.25 becomes
    // 0.25. The half sine below then starts at 0, peaks at 0.5 and comes back to 0.
    float t = state.normalizedTime - std::floor(state.normalizedTime);
    if (is(PICK_UP_HIGH)) reach = -160.0f * std::sin(t * 3.14159f);
    else if (is(PICK_UP_MEDIUM)) reach = -85.0f * std::sin(t * 3.14159f);
    else if (is(HAND_MONEY)) reach = -75.0f;
    else if (is(EXPENSIVE)) reach = -30.0f * std::sin(t * 3.14159f);
    // A reach takes over the right arm alone. At the very start of a gesture the reach is 0 and
    // the arm swing is 0 too, so there is no jump.
    const float rightArm = reach != 0 ? reach : armSwing;
    // A figure standing still keeps its pose: touch the limbs only when it changes (and
    // once one is gone, never: a figure missing a limb is not posed).
    if (_posed && legSwing == _legSwing && armSwing == _armSwing && rightArm == _rightArmSwing) return;
    engine::GameObject *leftLeg = _leftLeg.Get(), *rightLeg = _rightLeg.Get(), *leftArm = _leftArm.Get(), *rightArmLimb = _rightArm.Get();
    if (!leftLeg || !rightLeg || !leftArm || !rightArmLimb) return;
    // Remembered only once all four limbs are known to exist, so the stored angles describe a pose
    // that was really applied.
    _posed = true;
    _legSwing = legSwing;
    _armSwing = armSwing;
    _rightArmSwing = rightArm;
    // Turns about x alone (the same rotations as Euler angles (a, 0, 0)). A limb swung
    // the other way turns by the conjugate, bit for bit (sine is odd and cosine even).
    const engine::Quaternion leg = engine::math::AngleAxis(legSwing, engine::math::RIGHT);
    const engine::Quaternion arm = engine::math::AngleAxis(armSwing, engine::math::RIGHT);
    // Left leg and right arm share a direction while right leg and left arm take the opposite one,
    // which gives the crossed swing of a walk.
    leftLeg->transform().SetLocalRotation(leg);
    rightLeg->transform().SetLocalRotation(glm::conjugate(leg));
    leftArm->transform().SetLocalRotation(glm::conjugate(arm));
    rightArmLimb->transform().SetLocalRotation(reach != 0 ? engine::math::AngleAxis(rightArm, engine::math::RIGHT) : arm);
}

void RegisterCustomerTemplates() {
    // The index is captured by value because the builder is kept beyond the loop and needs its own
    // number to pick its look.
    for (int i = 0; i < CustomerSpawnController::NPC_TYPE_COUNT; ++i)
        engine::Resources::RegisterTemplate("NpcPrefabs/NpcCustomerView_" + std::to_string(i), [i](engine::GameObject& root) { BuildFigure(root, i); });
}

}  // namespace LumaroSimulator::Scripts::Runtime::CustomerModule
