/*
 * Holds the tutorial part of the user data and tells the JSON layer how to store it. The
 * controller works on the completed ids, while a checkout runner fetches a shared counter and
 * increments it in place, so the record sees the new count without being written back. Each record
 * type has a JsonMembersOf overload pairing key names with members; a new field must be added
 * there as well to be stored.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "framework/persistence/JsonRecord.h"

namespace LumaroSimulator::TutorialModule::Scripts {

// Progress lives in the record, not just in a runner, so a half-finished tutorial can be picked up
// from stored data.
struct RestockTutorialInfo {
    std::int32_t TutorialCustomersCount = 0;
    bool ProductOrdered = false;
    bool ProductArrived = false;

    bool operator==(const RestockTutorialInfo&) const = default;
};

// Shared between the record's list and the runner that counts into it, hence held by
// shared_ptr in the list.
struct CustomerTutorialInfo {
    std::int32_t TutorialId = 0;
    std::int32_t CustomerCount = 0;

    void AddCustomer() { ++CustomerCount; }

    bool operator==(const CustomerTutorialInfo&) const = default;
};

struct LicenseTutorialInfo {
    bool LicenseSectionOpened = false;
    bool ShopButtonShowed = false;

    bool operator==(const LicenseTutorialInfo&) const = default;
};

struct FurnitureTutorialInfo {
    bool FurnitureSectionOpened = false;
    bool ShopButtonShowed = false;

    bool operator==(const FurnitureTutorialInfo&) const = default;
};

// Completed tutorials and tutorial progress ("tutorialUserInfo").
struct TutorialUserInfo {
    // No list and an empty list are different states; code that reads or appends has to handle the
    // missing one first.
    std::optional<std::vector<std::int32_t>> CompletedTutorials;
    // The struct keyword is needed because the member has the same name as its type and hides it
    // inside this class.
    struct RestockTutorialInfo RestockTutorialInfo;
    std::optional<std::vector<std::shared_ptr<CustomerTutorialInfo>>> CustomerTutorialInfos;
    struct LicenseTutorialInfo LicenseTutorialInfo;
    struct FurnitureTutorialInfo FurnitureTutorialInfo;

    // The entry of a checkout tutorial, created (with the list) on first use. The
    // entry is shared, so a later append to the list leaves it valid.
    std::shared_ptr<CustomerTutorialInfo> GetOrCreateCustomerTutorialInfo(std::int32_t tutorialId) {
        if (!CustomerTutorialInfos) CustomerTutorialInfos.emplace();
        // The first match is returned and null entries are skipped. With entries for ids 5 and 7,
        // asking for 7 returns the existing counter with its count, while asking for 9 appends a
        // new one at 0.
        for (const auto& info : *CustomerTutorialInfos)
            if (info && info->TutorialId == tutorialId) return info;
        auto info = std::make_shared<CustomerTutorialInfo>();
        info->TutorialId = tutorialId;
        CustomerTutorialInfos->push_back(info);
        return info;
    }
};

// The unnamed pointer is not read; its type alone selects the overload, so a null pointer of the
// right type will do.
inline constexpr auto JsonMembersOf(const RestockTutorialInfo*) {
    using KorvelGames::BaseProject::SerializationModule::JsonMember;
    using R = RestockTutorialInfo;
    // The strings are the keys in the stored data. Renaming a C++ member is harmless while its
    // string stays; changing the string cuts the field off from values stored under the old key.
    return std::tuple{JsonMember{"TutorialCustomersCount", &R::TutorialCustomersCount}, JsonMember{"ProductOrdered", &R::ProductOrdered},
                      JsonMember{"ProductArrived", &R::ProductArrived}};
}

inline constexpr auto JsonMembersOf(const CustomerTutorialInfo*) {
    using KorvelGames::BaseProject::SerializationModule::JsonMember;
    return std::tuple{JsonMember{"TutorialId", &CustomerTutorialInfo::TutorialId}, JsonMember{"CustomerCount", &CustomerTutorialInfo::CustomerCount}};
}

inline constexpr auto JsonMembersOf(const LicenseTutorialInfo*) {
    using KorvelGames::BaseProject::SerializationModule::JsonMember;
    return std::tuple{JsonMember{"LicenseSectionOpened", &LicenseTutorialInfo::LicenseSectionOpened},
                      JsonMember{"ShopButtonShowed", &LicenseTutorialInfo::ShopButtonShowed}};
}

inline constexpr auto JsonMembersOf(const FurnitureTutorialInfo*) {
    using KorvelGames::BaseProject::SerializationModule::JsonMember;
    // ShopButtonShowed is also a key of the license record. The two do not clash, because each
    // record is nested under its own key in TutorialUserInfo.
    return std::tuple{JsonMember{"FurnitureSectionOpened", &FurnitureTutorialInfo::FurnitureSectionOpened},
                      JsonMember{"ShopButtonShowed", &FurnitureTutorialInfo::ShopButtonShowed}};
}

inline constexpr auto JsonMembersOf(const TutorialUserInfo*) {
    using KorvelGames::BaseProject::SerializationModule::JsonMember;
    using T = TutorialUserInfo;
    // The nested records are stored through their own overloads above, so a new record type used
    // as a member here needs one too.
    return std::tuple{JsonMember{"CompletedTutorials", &T::CompletedTutorials}, JsonMember{"RestockTutorialInfo", &T::RestockTutorialInfo},
                      JsonMember{"CustomerTutorialInfos", &T::CustomerTutorialInfos}, JsonMember{"LicenseTutorialInfo", &T::LicenseTutorialInfo},
                      JsonMember{"FurnitureTutorialInfo", &T::FurnitureTutorialInfo}};
}

}  // namespace LumaroSimulator::TutorialModule::Scripts
