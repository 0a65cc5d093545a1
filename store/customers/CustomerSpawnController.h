#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "framework/injection/IDisposable.h"
#include "framework/injection/TypeInfo.h"
#include "framework/persistence/UserData.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "store/customers/CustomerTypes.h"
#include "store/customers/WalkPath.h"
#include "store/boxes/ProductAssetProvider.h"
#include "store/customers/CheckoutNpcTargetView.h"

namespace LumaroSimulator::Scripts::Runtime::RackModule {
class RackView;
}

namespace LumaroSimulator::Scripts::Runtime::CustomerModule {

class NpcCustomerView;
class CheckoutNpcTargetView;

// Calls customers in (at most four in the store), keeps a pool of up to eight
// customer figures reused once they are outside, walks twelve passers-by on the
// street, and restores the customers of the save into the checkout line.
class CustomerSpawnController : public KorvelInjector::IDisposable {
public:
    using UserData = KorvelGames::UserModule::Scripts::Runtime::UserData;
    using Inject = KorvelInjector::Ctor<std::shared_ptr<CustomerSpawnData>, std::shared_ptr<UserData>,
                                        std::shared_ptr<OrderDeliveryModule::ProductAssetProvider>,
                                        std::shared_ptr<CheckoutNpcTargetView>>::Answers<KorvelInjector::IDisposable>;

    static constexpr int MAX_SPAWNED_NPC_COUNT = 12;
    static constexpr int NPC_TYPE_COUNT = 8;
    static constexpr int MAX_CUSTOMER_COUNT = 4;
    static constexpr int CUSTOMER_LOOP_COUND = 8;

    CustomerSpawnController(std::shared_ptr<CustomerSpawnData> customerSpawnData, std::shared_ptr<UserData> userData,
                            std::shared_ptr<OrderDeliveryModule::ProductAssetProvider> productAssetProvider,
                            std::shared_ptr<CheckoutNpcTargetView> checkoutNpcTarget);
    ~CustomerSpawnController() override;

    std::vector<engine::Handle<NpcCustomerView>> StoreTargetedCustomers;
    std::vector<engine::Handle<NpcCustomerView>> PooledCustomers;
    const std::map<engine::InstanceId, WalkPath*>& NpcCustomerSpawnStartEndPairMap() const { return _npcCustomerSpawnStartEndPairMap; }
    std::int32_t CustomerSpawnPositionIndex() const { return customerSpawnPositionIndex; }
    // The passers-by made so far (never in either list above).
    const std::vector<engine::Handle<NpcCustomerView>>& Passersby() const { return _passersby; }

    int NeededNpcCount() const { return MAX_CUSTOMER_COUNT - static_cast<int>(StoreTargetedCustomers.size()); }
    void CheckNeededCustomers();
    void SpawnNpc(WalkPath* walkPath);
    NpcCustomerView* SpawnNpc(WalkPath* walkPath, CustomerTarget target);
    WalkPath* GetRandomCustomerStartEndPair();
    WalkPath* GetRandomLooperStartEndPair();
    WalkPath* GetPatrolPosition(NpcCustomerView* figure);
    void TryRemoveThisNpcFromCustomerViews(NpcCustomerView* figure);
    bool IsInStore(const NpcCustomerView* figure) const;
    // True while a customer in the store is heading for or standing at this rack (it cannot be moved then).
    bool IsRackTargeted(const RackModule::RackView* rack) const;

    void CheckSavedCustomer(UserData& userData);
    // Recreates saved customer k in line slot k with the products that can still be made (their
    // ids replace `productIds`); false, with nothing made, when there are none.
    bool Initialize(int index, std::vector<std::int32_t>& productIds, std::int32_t* newInstanceId);

    void Dispose() override;

private:
    async::Task<> InitializeLoopingNpcsAsync(async::CancellationToken token);
    NpcCustomerView* CreateFigure(int templateIndex, const engine::Vector3& position);
    static std::vector<WalkPath*> UsablePaths(const std::vector<WalkPath*>& paths, const char* kind);

    std::map<engine::InstanceId, WalkPath*> _npcCustomerSpawnStartEndPairMap;
    std::int32_t customerSpawnPositionIndex = 0;
    async::CancellationTokenSource _cancellationTokenSource;
    std::vector<WalkPath*> _looperPaths;
    std::vector<WalkPath*> _customerPaths;
    std::vector<engine::Handle<NpcCustomerView>> _passersby;
    std::shared_ptr<CustomerSpawnData> _customerSpawnData;
    std::shared_ptr<UserData> _userData;
    std::shared_ptr<OrderDeliveryModule::ProductAssetProvider> _productAssetProvider;
    std::shared_ptr<CheckoutNpcTargetView> _checkoutNpcTarget;
    bool _disposed = false;
};

}  // namespace LumaroSimulator::Scripts::Runtime::CustomerModule
