/*
 * Supplies the starting rack records, which RackController's constructor uses only when the save
 * has no rack list at all.
 */
#pragma once
#include "store/racks/UserRackInfo.h"

namespace LumaroSimulator::Scripts::Runtime::RackModule {

// The two racks of a new game, each with four empty shelves.
struct RackConfig {
    static UserRackInfo::RackInfo GetInitialRack() { return Make(23, {91.467f, 0.128f, 41.928f}, {0, 180, 0}); }
    static UserRackInfo::RackInfo GetSecondRack() { return Make(24, {94.165f, 0.128f, 45.434f}, {0, 90, 0}); }

private:
    using Vec = KorvelGames::UserModule::Scripts::Runtime::UserTransformInfo::UserVector3Info;
    static UserRackInfo::RackInfo Make(int id, Vec position, Vec euler) {
        UserRackInfo::RackInfo info;
        info.id = id;
        // Each shelf record is a product count followed by a product id, so {0, -1} is a shelf
        // with no items and no product.
        info.Shelves = std::vector<UserRackInfo::ShelfInfo>(4, UserRackInfo::ShelfInfo{0, -1});
        info.userTransformInfo = {position, euler};
        return info;
    }
};

}  // namespace LumaroSimulator::Scripts::Runtime::RackModule
