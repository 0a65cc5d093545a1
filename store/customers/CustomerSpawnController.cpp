/*
 * Brings figures into the world in three ways: customers called into the store, passers-by on the
 * street, and customers restored from the save. The constructor filters the walk paths first,
 * because the street loop and the restore both draw from them. StoreTargetedCustomers decides how
 * many customers are still needed, while PooledCustomers holds the figures that can be called in
 * again. A map from instance id to walk path remembers where a figure walks, and GetPatrolPosition
 * reads it back. Dispose cancels the token on which the street loop waits.
 */
#include "store/customers/CustomerSpawnController.h"

#include <algorithm>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "store/customers/CheckoutNpcTargetView.h"
#include "store/customers/CustomerStoreLinks.h"
#include "store/customers/NpcCustomerView.h"
#include "store/customers/RackNpcTargetView.h"

namespace LumaroSimulator::Scripts::Runtime::CustomerModule {

namespace {
std::string FigureTemplatePath(int index) { return "NpcPrefabs/NpcCustomerView_" + std::to_string(index); }
}  // namespace

CustomerSpawnController::CustomerSpawnController(std::shared_ptr<CustomerSpawnData> customerSpawnData, std::shared_ptr<UserData> userData,
                                                 std::shared_ptr<OrderDeliveryModule::ProductAssetProvider> productAssetProvider,
                                                 std::shared_ptr<CheckoutNpcTargetView> checkoutNpcTarget)
    : _customerSpawnData(std::move(customerSpawnData)),
      _userData(std::move(userData)),
      _productAssetProvider(std::move(productAssetProvider)),
      _checkoutNpcTarget(std::move(checkoutNpcTarget)) {
    // Without spawn data both lists stay empty, which the code below accepts: the street loop ends
    // at once and no new customer figure is made.
    if (_customerSpawnData) {
        _looperPaths = UsablePaths(_customerSpawnData->LooperPaths, "passer-by");
        _customerPaths = UsablePaths(_customerSpawnData->CustomerPaths, "customer");
    }
    if (_looperPaths.empty()) engine::Log::Error("CustomerSpawnController: no usable passer-by walk path; nobody walks the street");
    if (_customerPaths.empty()) engine::Log::Error("CustomerSpawnController: no usable customer walk path; no customer will come");
    InitializeLoopingNpcsAsync(_cancellationTokenSource.Token()).Forget();
    if (_userData) CheckSavedCustomer(*_userData);
}

CustomerSpawnController::~CustomerSpawnController() { Dispose(); }

void CustomerSpawnController::Dispose() {
    if (_disposed) return;
    _disposed = true;
    // The street loop uses this object's members after each delay, so its token has to be
    // cancelled before the object goes away.
    _cancellationTokenSource.Cancel();
}

// Keeps the order of the usable paths and logs the others under their index in the original list,
// so a bad entry can be found in the scene data. The reason text comes from IsUsable.
std::vector<WalkPath*> CustomerSpawnController::UsablePaths(const std::vector<WalkPath*>& paths, const char* kind) {
    std::vector<WalkPath*> usable;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        std::string why;
        if (!paths[i]) {
            engine::Log::Error(std::string("CustomerSpawnController: ") + kind + " walk path " + std::to_string(i) + " is missing; it is not used");
        } else if (!paths[i]->IsUsable(&why)) {
            engine::Log::Error(std::string("CustomerSpawnController: ") + kind + " walk path " + std::to_string(i) + " (" +
                               paths[i]->gameObject()->name() + ") is not used: " + why);
        } else {
            usable.push_back(paths[i]);
        }
    }
    return usable;
}

void CustomerSpawnController::CheckNeededCustomers() {
    const int needed = NeededNpcCount();  // taken once: each call-in changes the count
    // With one customer in the store, needed is 3 and three are called; reading the count again on
    // each pass would stop after two. A path is drawn on each pass, even when a pooled figure is
    // then reused and ignores it.
    for (int i = 0; i < needed; ++i) SpawnNpc(GetRandomCustomerStartEndPair());
}

// Returns null when the template is missing or the new object has no NpcCustomerView, so callers
// must check before using the figure.
NpcCustomerView* CustomerSpawnController::CreateFigure(int templateIndex, const engine::Vector3& position) {
    auto* prototype = engine::Resources::LoadTemplate(FigureTemplatePath(templateIndex));
    if (!prototype) {
        engine::Log::Error("CustomerSpawnController: the figure template " + FigureTemplatePath(templateIndex) + " is missing");
        return nullptr;
    }
    auto* object = engine::Engine::Current().Instantiate(prototype, position, engine::math::Identity());
    return object ? object->GetComponent<NpcCustomerView>() : nullptr;
}

void CustomerSpawnController::SpawnNpc(WalkPath* walkPath) {
    // Until the pool holds eight figures each call makes a new one; after that, figures are only
    // reused.
    if (static_cast<int>(PooledCustomers.size()) < CUSTOMER_LOOP_COUND) {
        if (!walkPath) return;
        auto* figure = CreateFigure(engine::Random::Range(0, NPC_TYPE_COUNT), walkPath->WaypointPosition(0));
        if (!figure) return;
        // A reused figure keeps this first path, because the reuse branch below does not touch the
        // map.
        _npcCustomerSpawnStartEndPairMap.emplace(figure->GetInstanceID(), walkPath);
        figure->SetCurrentState(CustomerTarget::Shop);
        if (_userData) {
            auto& count = _userData->tutorialUserInfo.RestockTutorialInfo.TutorialCustomersCount;
            // Counting from 0, the figures made at counts 0, 1 and 2 are marked and the count
            // stops at 3. It lives in the user data, not in this controller.
            if (count <= 2) {
                ++count;
                figure->IsTutorialCustomer = true;
            }
        }
        StoreTargetedCustomers.emplace_back(figure);
        PooledCustomers.emplace_back(figure);
        return;
    }
    for (const auto& pooled : PooledCustomers) {
        auto* figure = pooled.Get();
        // The first pooled figure found outside is taken. If none is outside, the call ends
        // without a new customer and the store stays short until a later call.
        if (!figure || figure->GetCustomerTarget() != CustomerTarget::OutSide) continue;
        figure->IsTutorialCustomer = false;
        figure->SetCurrentState(CustomerTarget::Shop);
        figure->MoveToTheStoreEntrance();
        // A second entry for the same figure would count it twice in NeededNpcCount and keep a
        // real customer out.
        if (!IsInStore(figure)) StoreTargetedCustomers.emplace_back(figure);
        return;
    }
}

NpcCustomerView* CustomerSpawnController::SpawnNpc(WalkPath* walkPath, CustomerTarget target) {
    if (!walkPath) return nullptr;
    auto* figure = CreateFigure(engine::Random::Range(0, NPC_TYPE_COUNT), walkPath->WaypointPosition(0));
    if (!figure) return nullptr;
    _npcCustomerSpawnStartEndPairMap.emplace(figure->GetInstanceID(), walkPath);
    figure->SetCurrentState(target);
    // Passers-by are listed apart, so they neither use up a place in the store nor get called in
    // from the pool.
    _passersby.emplace_back(figure);
    return figure;
}

WalkPath* CustomerSpawnController::GetRandomCustomerStartEndPair() {
    WalkPath* path = nullptr;
    if (!_customerPaths.empty()) {
        auto count = static_cast<std::uint32_t>(_customerPaths.size());
        // Paths are taken in turn, not at random: three paths give 0, 1, 2, 0 and so on. The
        // unsigned cast keeps the index valid even after the counter has turned negative.
        path = _customerPaths[static_cast<std::uint32_t>(customerSpawnPositionIndex) % count];
    }
    // Added as unsigned because signed overflow is undefined. The counter moves on even when there
    // is no path to return.
    customerSpawnPositionIndex = static_cast<std::int32_t>(static_cast<std::uint32_t>(customerSpawnPositionIndex) + 1u);
    return path;
}

WalkPath* CustomerSpawnController::GetRandomLooperStartEndPair() {
    if (_looperPaths.empty()) return nullptr;
    return _looperPaths[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(_looperPaths.size())))];
}

WalkPath* CustomerSpawnController::GetPatrolPosition(NpcCustomerView* figure) {
    if (figure) {
        auto it = _npcCustomerSpawnStartEndPairMap.find(figure->GetInstanceID());
        if (it != _npcCustomerSpawnStartEndPairMap.end()) return it->second;
    }
    // A figure without a recorded path gets a random street path, possibly a different one on each
    // call, or null when there are none.
    return GetRandomLooperStartEndPair();
}

bool CustomerSpawnController::IsInStore(const NpcCustomerView* figure) const {
    return std::any_of(StoreTargetedCustomers.begin(), StoreTargetedCustomers.end(),
                       [&](const engine::Handle<NpcCustomerView>& h) { return h.Get() == figure; });
}

bool CustomerSpawnController::IsRackTargeted(const RackModule::RackView* rack) const {
    if (!rack) return false;
    for (const auto& h : StoreTargetedCustomers) {
        auto* figure = h.Get();
        // Only customers in the Rack state count, so one who has moved on to another state no
        // longer holds the rack.
        if (!figure || figure->GetCustomerTarget() != CustomerTarget::Rack) continue;
        auto* target = figure->CurrentTargetRackView();
        if (target && target->GetRack() == rack) return true;
    }
    return false;
}

void CustomerSpawnController::TryRemoveThisNpcFromCustomerViews(NpcCustomerView* figure) {
    auto it = std::find_if(StoreTargetedCustomers.begin(), StoreTargetedCustomers.end(),
                           [&](const engine::Handle<NpcCustomerView>& h) { return h.Get() == figure; });
    // Frees one place in the store, which raises NeededNpcCount by one. The pool is left alone so
    // the figure can be called in again; an unknown figure is ignored.
    if (it != StoreTargetedCustomers.end()) StoreTargetedCustomers.erase(it);
}

async::Task<> CustomerSpawnController::InitializeLoopingNpcsAsync(async::CancellationToken token) {
    if (_looperPaths.empty()) co_return;
    WalkPath* previous = nullptr;
    for (int i = 0; i < MAX_SPAWNED_NPC_COUNT; ++i) {
        WalkPath* drawn = GetRandomLooperStartEndPair();
        float wait = 1.0f;
        // Drawing the same path twice running waits 3 seconds instead of 1, which spaces out
        // figures starting at the same waypoint. Draws A, A, B wait 1, 3 and 1 seconds; with a
        // single path the twelve take 1 + 11 * 3 = 34 seconds.
        if (previous && drawn == previous)
            wait = 3.0f;
        else
            previous = drawn;
        auto delay = async::Delay(wait, false, token);
        co_await delay;
        SpawnNpc(previous, CustomerTarget::OutSide);
    }
}

void CustomerSpawnController::CheckSavedCustomer(UserData& userData) {
    auto& saved = userData.customerUserData;
    if (!saved.CustomerUserDataInfos) saved.CustomerUserDataInfos.emplace();
    std::vector<Model::CustomerUserDataInfo> taken;
    for (const auto& record : *saved.CustomerUserDataInfos) {
        if (static_cast<int>(taken.size()) >= MAX_CUSTOMER_COUNT) break;
        // Records with id 0 or without products are passed over and do not count towards the limit
        // of four.
        if (record.InstanceId == 0 || !record.ProductIds || record.ProductIds->empty()) continue;
        taken.push_back(record);
    }
    auto head = std::find_if(taken.begin(), taken.end(),
                             [&](const Model::CustomerUserDataInfo& r) { return r.InstanceId == saved.FirstCustomerInLineIndex; });
    // Moves the saved head of the line to the front and keeps the others in order: A, B, C with
    // head C becomes C, A, B. List order matters because it sets the line slots below.
    if (head != taken.end() && head != taken.begin()) std::rotate(taken.begin(), head, head + 1);

    std::vector<Model::CustomerUserDataInfo> kept;
    for (auto& record : taken) {
        std::int32_t newId = 0;
        // The slot is the number restored so far, so a failed record leaves no gap: if the second
        // of three fails, the third stands in slot 1.
        if (!Initialize(static_cast<int>(kept.size()), *record.ProductIds, &newId)) {
            engine::Log::Warning("CustomerSpawnController: a saved customer had no product that can be made; its record is dropped");
            continue;
        }
        // The figure is new, so the record must carry its new instance id instead of the saved
        // one.
        record.InstanceId = newId;
        kept.push_back(record);
    }
    saved.CustomerUserDataInfos = std::move(kept);
}

bool CustomerSpawnController::Initialize(int index, std::vector<std::int32_t>& productIds, std::int32_t* newInstanceId) {
    WalkPath* path = GetRandomCustomerStartEndPair();
    ProductViewList products;
    std::vector<std::int32_t> made;
    for (std::int32_t id : productIds) {
        auto* product = Links::SpawnProductView(_productAssetProvider.get(), id);
        if (!product) {
            engine::Log::Warning("CustomerSpawnController: saved product id " + std::to_string(id) + " cannot be made; it is skipped");
            continue;
        }
        products.push_back(Links::HandleOf(product));
        made.push_back(id);
    }
    if (products.empty()) return false;
    // Replaced only once something could be made, so the record matches the products the customer
    // really carries.
    productIds = std::move(made);
    engine::Vector3 counter = _checkoutNpcTarget ? _checkoutNpcTarget->GetTargetPositionData().TargetPosition : engine::Vector3(0);
    // Slots lie 0.8 apart along negative z from the counter: slot 0 is at the counter and slot 2
    // is 1.6 behind it. Without a checkout target the line starts at the origin.
    engine::Vector3 slot = counter - engine::Vector3(0, 0, 0.8f * static_cast<float>(index));
    auto* figure = CreateFigure(index % NPC_TYPE_COUNT, slot);
    if (!figure) {
        // The products already exist in the world but have no customer to carry them, so they are
        // destroyed here.
        for (auto& p : products)
            if (auto* o = Links::ObjectOf(p.Get())) engine::GameObject::Destroy(o);
        return false;
    }
    figure->SetCurrentState(CustomerTarget::Checkout);
    figure->CreateProductItems(products);
    // Restored customers take a place in the store but are not added to the pool, so they use none
    // of its eight places.
    StoreTargetedCustomers.emplace_back(figure);
    if (newInstanceId) *newInstanceId = figure->GetInstanceID();
    if (path) _npcCustomerSpawnStartEndPairMap.emplace(figure->GetInstanceID(), path);
    return true;
}

}  // namespace LumaroSimulator::Scripts::Runtime::CustomerModule
