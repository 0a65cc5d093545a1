#pragma once
// The whole saved game. Each member's record belongs to the game module that fills it
// (store/<module>/...); the records are defined with their exact JSON form there so
// the save format is fixed in one place per record.
#include <cstdint>
#include <tuple>

#include "framework/persistence/JsonRecord.h"
#include "framework/persistence/UserTransformInfo.h"
#include "store/customers/CustomerUserData.h"
#include "store/day/UserDayInfo.h"
#include "store/economy/UserBadgeInfo.h"
#include "store/economy/UserLicenceData.h"
#include "store/economy/Wallet.h"
#include "store/orders/UserBoxInfo.h"
#include "store/orders/UserOrderData.h"
#include "store/racks/UserProductPriceInfo.h"
#include "store/racks/UserRackInfo.h"
#include "store/tutorials/TutorialUserInfo.h"

namespace KorvelGames::UserModule::Scripts::Runtime {

// One object per run, shared by every module (held by std::shared_ptr); every member
// starts at its zero value.
class UserData {
public:
    std::int32_t ShopLevel = 0;
    std::int32_t XP = 0;
    LumaroSimulator::CurrencyModule::Wallet wallet;
    LumaroSimulator::ShopModule::Scripts::Runtime::Model::UserLicenceData licenceData;
    LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::UserOrderData orderData;
    LumaroSimulator::Scripts::Runtime::RackModule::UserRackInfo userRackInfo;
    LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::UserBoxInfo userBoxInfo;
    LumaroSimulator::Scripts::Runtime::RackModule::UserProductPriceInfo userProductPriceInfo;
    LumaroSimulator::Scripts::Runtime::DayModule::UserDayInfo userDayInfo;
    LumaroSimulator::Scripts::Runtime::CustomerModule::Model::CustomerUserData customerUserData;
    LumaroSimulator::TutorialModule::Scripts::TutorialUserInfo tutorialUserInfo;
    LumaroSimulator::Scripts::Runtime::BadgeModule::UserBadgeInfo badgeInfo;
};

inline constexpr auto JsonMembersOf(const UserData*) {
    using BaseProject::SerializationModule::JsonMember;
    using U = UserData;
    return std::tuple{JsonMember{"ShopLevel", &U::ShopLevel},
                      JsonMember{"XP", &U::XP},
                      JsonMember{"wallet", &U::wallet},
                      JsonMember{"licenceData", &U::licenceData},
                      JsonMember{"orderData", &U::orderData},
                      JsonMember{"userRackInfo", &U::userRackInfo},
                      JsonMember{"userBoxInfo", &U::userBoxInfo},
                      JsonMember{"userProductPriceInfo", &U::userProductPriceInfo},
                      JsonMember{"userDayInfo", &U::userDayInfo},
                      JsonMember{"customerUserData", &U::customerUserData},
                      JsonMember{"tutorialUserInfo", &U::tutorialUserInfo},
                      JsonMember{"badgeInfo", &U::badgeInfo}};
}

}  // namespace KorvelGames::UserModule::Scripts::Runtime
