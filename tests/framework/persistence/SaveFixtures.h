/*
 * Provides a densely filled save record and a way to make file writes fail partway. The record
 * builder takes list sizes, so a test can ask for a small record or one much larger than the file
 * already on disk. The size limit is a scope object: it changes process-wide state when created
 * and puts it back when destroyed, so it should enclose just the writes that are meant to fail.
 */
#pragma once
// Builders of save records shared by the persistence tests.
#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <string>

#include "framework/persistence/UserData.h"

namespace persist_test {

using KorvelGames::UserModule::Scripts::Runtime::UserData;
using KorvelGames::UserModule::Scripts::Runtime::UserTransformInfo;

// The disk fills up in the middle of a write: while this lives, a limit on file size
// makes write() fail past the given size.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // The old limit is read first because the destructor needs it, and because the hard limit
        // in it must be passed back unchanged.
        getrlimit(RLIMIT_FSIZE, &_old);
        // By default SIGXFSZ ends the process when a write passes the limit. With the signal
        // ignored, the write returns an error that the code under test can handle.
        _oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim = _old;
        // Lowers the soft limit alone. A process without privileges may raise that again up to the
        // hard limit, but could not undo a lowered hard limit.
        lim.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit() {
        // The limit goes back before the signal handler, so there is no moment when an oversized
        // write could kill the process.
        setrlimit(RLIMIT_FSIZE, &_old);
        std::signal(SIGXFSZ, _oldHandler);
    }
    // A copy would restore the limit and the handler a second time, possibly in the middle of
    // another test's limit.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit _old{};
    void (*_oldHandler)(int) = nullptr;
};

inline UserTransformInfo Pose(float px, float py, float pz, float ex, float ey, float ez) { return UserTransformInfo({px, py, pz}, {ex, ey, ez}); }

// Every member set, every list present, poses with awkward floats.
inline std::shared_ptr<UserData> FullRecord(int racks = 2, int boxes = 2, int customers = 2) {
    namespace Rack = LumaroSimulator::Scripts::Runtime::RackModule;
    namespace Orders = LumaroSimulator::Scripts::Runtime::OrderDeliveryModule;
    namespace Cust = LumaroSimulator::Scripts::Runtime::CustomerModule::Model;
    namespace Tut = LumaroSimulator::TutorialModule::Scripts;
    auto u = std::make_shared<UserData>();
    u->ShopLevel = 7;
    u->XP = 1234;
    // A negative amount of money checks that the sign survives the file.
    u->wallet = {-1005, 37};
    u->licenceData.PurchasedLicenseIds = std::vector<int>{1, 2, 4};
    u->orderData.TotalOrderCount = 19;
    // The second value, 4102444800, is above 2147483647, so it would be damaged if it passed
    // through a signed 32-bit integer anywhere.
    u->orderData.OrderQueue = std::vector<Orders::UserOrderData::OrderData>{{1767225655LL, 5, 2}, {4102444800LL, 23, 1}};
    // Created before the loop so that zero racks gives an empty list, which is different from a
    // list that is absent.
    u->userRackInfo.RegisteredRacks.emplace();
    for (int r = 0; r < racks; ++r) {
        Rack::UserRackInfo::RackInfo rack;
        // Ids repeat after three racks: 23, 24, 25, then 23 again. Loaders therefore meet
        // duplicates once there are four or more.
        rack.id = 23 + r % 3;
        rack.userTransformInfo = Pose(91.467f + static_cast<float>(r) * 0.1f, 0.128f, 41.928f, 0, 180, 359.99997f);
        rack.Shelves = std::vector<Rack::UserRackInfo::ShelfInfo>{{20, 1 + r}, {20, 2}, {0, -1}, {17, 11}};
        u->userRackInfo.RegisteredRacks->push_back(rack);
    }
    u->userBoxInfo.RegisteredBoxes.emplace();
    // The fields cycle with different periods, so neighbouring boxes differ. Box 0 gets true, 1,
    // 10, 1 and box 1 gets false, 2, 9, 2.
    for (int b = 0; b < boxes; ++b)
        u->userBoxInfo.RegisteredBoxes->push_back({b % 2 == 0, 1 + b % 4, 10 - b % 10, 1 + b % 12, Pose(90.0f + 0.01f * static_cast<float>(b), 0.55f, 52, 0, 3, 0.3333333f)});
    u->userProductPriceInfo.ProductPriceInfos = std::vector<Rack::UserProductPriceInfo::ProductPriceInfo>{{1, 199}, {2, 0}, {11, -5}};
    u->userDayInfo = {3, 412, 9, -2500, -3100, 8450, true};
    u->customerUserData.FirstCustomerInLineIndex = -41234;
    u->customerUserData.CustomerUserDataInfos.emplace();
    // Ids go down in steps of two from -41234, so the first entry matches the first-in-line index
    // set above and the second is -41236.
    for (int c = 0; c < customers; ++c)
        u->customerUserData.CustomerUserDataInfos->push_back({-41234 - 2 * c, std::vector<int>{1, 1, 5, 11}});
    u->tutorialUserInfo.CompletedTutorials = std::vector<int>{1, 2, 3, 4, 5};
    u->tutorialUserInfo.RestockTutorialInfo = {3, true, false};
    u->tutorialUserInfo.CustomerTutorialInfos.emplace();
    u->tutorialUserInfo.CustomerTutorialInfos->push_back(std::make_shared<Tut::CustomerTutorialInfo>(Tut::CustomerTutorialInfo{5, 2}));
    u->tutorialUserInfo.CustomerTutorialInfos->push_back(std::make_shared<Tut::CustomerTutorialInfo>(Tut::CustomerTutorialInfo{7, 1}));
    u->tutorialUserInfo.LicenseTutorialInfo = {true, false};
    u->tutorialUserInfo.FurnitureTutorialInfo = {false, true};
    u->badgeInfo.Badges = std::vector<int>{1, 3};
    (void)sizeof(Cust::CustomerUserData);
    return u;
}

}  // namespace persist_test
