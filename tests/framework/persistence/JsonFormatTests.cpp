/*
 * Fixes the text format of the save and the way it is read back, working on strings only, without
 * the file system. The writing tests cover member order, which lists are left out and how floats
 * look. The reading tests separate three outcomes: loose values with a plain meaning are accepted,
 * missing keys become zero, and text that does not fit gives an empty value instead of a
 * half-filled record. A change to the member order or the number format shows up here as a changed
 * string.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include "framework/persistence/JsonSerializationService.h"
#include "framework/persistence/UserData.h"
#include "tests/framework/persistence/SaveFixtures.h"

namespace {

using namespace KorvelGames::BaseProject::SerializationModule;
using KorvelGames::UserModule::Scripts::Runtime::UserData;
using persist_test::FullRecord;
using UserDataRef = std::shared_ptr<UserData>;

// Shared by all tests below, so no test may rely on it being fresh.
JsonSerializationService json;

// The literals join into one string without line breaks. Lists that were never set are left out,
// which is why "badgeInfo" and "licenceData" appear as empty objects, while numbers and flags are
// written even when they are zero or false.
TEST(SaveFormat, NewRecordWritesEveryMemberInOrderOnOneLine) {
    UserData fresh;
    std::string text = json.Serialize(fresh);
    EXPECT_EQ(text,
              R"({"ShopLevel":0,"XP":0,"wallet":{"Money":0,"Energy":0},"licenceData":{},"orderData":{"TotalOrderCount":0},)"
              R"("userRackInfo":{},"userBoxInfo":{},"userProductPriceInfo":{},)"
              R"("userDayInfo":{"Day":0,"ElapsedTimeAfterStoreOpened":0,"CustomerCount":0,"SupplyCosts":0,"TotalCost":0,"Income":0,"IsStoreOpen":false},)"
              R"("customerUserData":{"FirstCustomerInLineIndex":0},)"
              R"("tutorialUserInfo":{"RestockTutorialInfo":{"TutorialCustomersCount":0,"ProductOrdered":false,"ProductArrived":false},)"
              R"("LicenseTutorialInfo":{"LicenseSectionOpened":false,"ShopButtonShowed":false},)"
              R"("FurnitureTutorialInfo":{"FurnitureSectionOpened":false,"ShopButtonShowed":false}},"badgeInfo":{}})");
}

TEST(SaveFormat, NestedRecordsWriteFieldsBeforeProperties) {
    // Racks: id and pose are fields, Shelves a property; boxes: the pose is the one field.
    auto u = FullRecord(1, 1, 1);
    // The key lists below are compared in order, so this relies on JsonValue keeping the keys as
    // they stand in the text. A type that sorted them would hide a wrong member order.
    JsonValue tree = JsonValue::parse(json.Serialize(u));
    std::vector<std::string> rackKeys, boxKeys, priceKeys, orderKeys;
    for (auto& [k, v] : tree["userRackInfo"]["RegisteredRacks"][0].items()) rackKeys.push_back(k);
    for (auto& [k, v] : tree["userBoxInfo"]["RegisteredBoxes"][0].items()) boxKeys.push_back(k);
    for (auto& [k, v] : tree["userProductPriceInfo"]["ProductPriceInfos"][0].items()) priceKeys.push_back(k);
    for (auto& [k, v] : tree["orderData"]["OrderQueue"][0].items()) orderKeys.push_back(k);
    EXPECT_EQ(rackKeys, (std::vector<std::string>{"id", "userTransformInfo", "Shelves"}));
    EXPECT_EQ(boxKeys, (std::vector<std::string>{"userTransformInfo", "IsBoxOpen", "BoxId", "ProductCount", "ProductId"}));
    EXPECT_EQ(priceKeys, (std::vector<std::string>{"ProductId", "ProductPrice"}));
    EXPECT_EQ(orderKeys, (std::vector<std::string>{"OrderEndTimeAsTicks", "ProductId", "ProductCount"}));
    // The price is stored as a whole number of cents inside its own object, so 199 stays exact
    // where a decimal fraction might not.
    EXPECT_EQ(tree["userProductPriceInfo"]["ProductPriceInfos"][0]["ProductPrice"].dump(), R"({"CentValue":199})");
    // Whole floats keep their ".0", and a third is cut to the digits a 32-bit float needs,
    // 0.3333333.
    EXPECT_EQ(tree["userBoxInfo"]["RegisteredBoxes"][0]["userTransformInfo"].dump(),
              R"({"position":{"x":90.0,"y":0.55,"z":52.0},"eulerAngles":{"x":0.0,"y":3.0,"z":0.3333333}})");
    // 4102444800 is above 2147483647, the largest signed 32-bit value, so reading or writing it
    // through an int would change it.
    EXPECT_EQ(tree["orderData"]["OrderQueue"][1]["OrderEndTimeAsTicks"].get<long long>(), 4102444800LL);  // beyond 32 bits
}

TEST(SaveFormat, FullyPopulatedRecordRoundTripsByteForByte) {
    auto original = FullRecord(5, 7, 3);
    std::string text = json.Serialize(original);
    UserDataRef back;
    ASSERT_TRUE(json.TryDeserialize(text, back));
    ASSERT_NE(back, nullptr);
    // Comparing the texts covers every member that is written, including those without a
    // comparison of their own below. The single checks then help to find which part differs.
    EXPECT_EQ(json.Serialize(back), text);
    EXPECT_EQ(back->wallet, original->wallet);
    EXPECT_EQ(back->userRackInfo, original->userRackInfo);
    EXPECT_EQ(back->userBoxInfo, original->userBoxInfo);
    EXPECT_EQ(back->orderData, original->orderData);
    EXPECT_EQ(back->customerUserData, original->customerUserData);
    EXPECT_EQ(back->userDayInfo, original->userDayInfo);
    // The elements of this list are held by pointer, so the next line compares what they point to.
    // Comparing the pointers would fail for any record that was read back.
    ASSERT_EQ(back->tutorialUserInfo.CustomerTutorialInfos->size(), 2u);
    EXPECT_EQ(*(*back->tutorialUserInfo.CustomerTutorialInfos)[1], *(*original->tutorialUserInfo.CustomerTutorialInfos)[1]);
}

// A list has two empty states that must not be mixed up: never set, which writes no key, and set
// but without elements, which writes []. Both have to survive a round trip, and the same rule
// holds for the list inside a customer entry.
TEST(SaveFormat, EmptyListReferenceIsLeftOutButEmptyListIsWritten) {
    UserData u;
    u.badgeInfo.Badges = std::vector<int>{};
    u.customerUserData.CustomerUserDataInfos = std::vector<LumaroSimulator::Scripts::Runtime::CustomerModule::Model::CustomerUserDataInfo>{{12, std::nullopt}};
    JsonValue tree = JsonValue::parse(json.Serialize(u));
    EXPECT_EQ(tree["badgeInfo"].dump(), R"({"Badges":[]})");
    EXPECT_EQ(tree["licenceData"].dump(), "{}");
    EXPECT_EQ(tree["customerUserData"]["CustomerUserDataInfos"][0].dump(), R"({"InstanceId":12})");

    UserDataRef back = json.Deserialize<UserDataRef>(tree.dump());
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->badgeInfo.Badges.has_value());
    EXPECT_TRUE(back->badgeInfo.Badges->empty());
    EXPECT_FALSE(back->licenceData.PurchasedLicenseIds.has_value());
    EXPECT_FALSE((*back->customerUserData.CustomerUserDataInfos)[0].ProductIds.has_value());
}

// Order in the text does not matter, and an unknown key is skipped together with everything nested
// in it. An explicit null for a list reads as never set, whereas null for a record or an int is
// refused in a later test.
TEST(SaveFormat, ReadingMatchesKeysByNameAndKeepsZeroForMissingOnes) {
    // Keys shuffled, an unknown key, "wallet" absent, explicit null for a list.
    auto back = json.Deserialize<UserDataRef>(
        R"({"badgeInfo":{"Badges":null},"Unknown":{"deep":[1,2,{"x":null}]},"XP":5,"userDayInfo":{"IsStoreOpen":true,"Day":2},"ShopLevel":3})");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->ShopLevel, 3);
    EXPECT_EQ(back->XP, 5);
    EXPECT_EQ(back->wallet.Money, 0);  // no 4000 here: that belongs to a brand-new game only
    EXPECT_EQ(back->wallet.Energy, 0);
    EXPECT_EQ(back->userDayInfo.Day, 2);
    EXPECT_TRUE(back->userDayInfo.IsStoreOpen);
    EXPECT_EQ(back->userDayInfo.Income, 0);
    EXPECT_FALSE(back->badgeInfo.Badges.has_value());
}

TEST(SaveFormat, FloatsReadBackToTheSameThirtyTwoBitValue) {
    // The values sit at the edges of the format: the largest and smallest magnitudes, negative
    // zero and numbers without a short decimal form. 16777217 is 2^24 + 1, which a float cannot
    // hold, so the literal already becomes 16777216 before it is written.
    const float cases[] = {0.583f, 91.467f, 0.128f, 41.928f, 1.0f / 3.0f, 359.99997f, 1e-7f, -0.0f, 1.17549435e-38f /* FLT_MIN */,
                           1.4e-45f /* smallest subnormal */, FLT_MAX, -FLT_MAX, 16777217.0f, 0.1f, 123456.789f};
    for (float f : cases) {
        LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::UserBoxInfo::BoxInfo box;
        box.userTransformInfo.position.x = f;
        std::string text = json.Serialize(box);
        auto back = json.Deserialize<decltype(box)>(text);
        // The bytes are compared because == treats -0.0 and 0.0 as equal and would miss a lost
        // sign.
        EXPECT_EQ(std::memcmp(&back.userTransformInfo.position.x, &f, sizeof f), 0) << text;
    }
    // Short, readable numbers in the file.
    LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::UserBoxInfo::BoxInfo box;
    box.userTransformInfo.position = {0.583f, 1.0f, 91.467f};
    // The digits are the shortest that lead back to the same float, so 0.583 is not spelled out as
    // its longer exact value.
    EXPECT_NE(json.Serialize(box).find(R"("position":{"x":0.583,"y":1.0,"z":91.467})"), std::string::npos);
}

TEST(SaveFormat, TextThatDoesNotFitGivesTheEmptyValue) {
    struct Case {
        const char* name;
        std::string text;
    };
    // The numbers lie just past the limits: 2147483648 and -2147483649 are one step outside a
    // 32-bit int, and 1e39 is above the largest float, about 3.4e38. The NUL case holds 15
    // characters of valid record, the NUL, "garbage" and the literal's terminator, 24 in all, so a
    // reader that stopped at the NUL would accept it. The byte 0xff never occurs in valid UTF-8.
    const Case cases[] = {
        {"empty", ""},
        {"whitespace", "  \n"},
        {"not json", "hello"},
        {"null literal", "null"},
        {"truncated", R"({"ShopLevel":3,"wallet":{"Money":12)"},
        {"top-level array", "[1,2]"},
        {"top-level number", "42"},
        {"string for int", R"({"ShopLevel":"x"})"},
        {"float for int", R"({"ShopLevel":1.5})"},
        {"int out of range", R"({"XP":2147483648})"},
        {"negative out of range", R"({"XP":-2147483649})"},
        {"bool for int", R"({"XP":true})"},
        {"text for bool", R"({"userDayInfo":{"IsStoreOpen":"1"}})"},
        {"integral float out of range", R"({"XP":2147483648.0})"},
        {"NUL and garbage after the value", std::string("{\"ShopLevel\":3}\0garbage", 24)},
        {"null for record", R"({"wallet":null})"},
        {"null for int", R"({"ShopLevel":null})"},
        {"object for list", R"({"badgeInfo":{"Badges":{}}})"},
        {"wrong list element", R"({"badgeInfo":{"Badges":[1,"2"]}})"},
        {"string for float", R"({"userBoxInfo":{"RegisteredBoxes":[{"userTransformInfo":{"position":{"x":"1"}}}]}})"},
        {"float overflow", R"({"userBoxInfo":{"RegisteredBoxes":[{"userTransformInfo":{"position":{"x":1e39}}}]}})"},
        {"trailing garbage", R"({"ShopLevel":3} x)"},
        {"deep nesting", std::string(100000, '[')},
        {"deep but closed", std::string(300, '[') + std::string(300, ']')},
        {"invalid utf-8", "{\"a\xff\":1}"},
    };
    for (const auto& c : cases) {
        // Starts with a record, so the null check below shows that a failed read clears the target
        // and does not leave old data in it.
        UserDataRef out = std::make_shared<UserData>();
        // The return value alone is not enough: the text "null" is valid JSON, so a reader may
        // report success and still give no record. Either answer passes as long as no record comes
        // out.
        EXPECT_FALSE(json.TryDeserialize(c.text, out) && out != nullptr) << c.name;
        EXPECT_EQ(out, nullptr) << c.name;
        EXPECT_EQ(json.Deserialize<UserDataRef>(c.text), nullptr) << c.name;
    }
    // A value record reads as zeros.
    auto wallet = json.Deserialize<LumaroSimulator::CurrencyModule::Wallet>(R"({"Money":"x"})");
    // A plain value cannot be null, so a failed read looks the same as a wallet of zeros. Callers
    // that need to know the difference have to use TryDeserialize or read through a pointer.
    EXPECT_EQ(wallet, (LumaroSimulator::CurrencyModule::Wallet{0, 0}));
}

// What older or hand-edited saves hold where the meaning is plain: a number for a
// flag, an integer written with a fraction of zero, null where a float could not be
// written. None of these may cost the player the whole save.
TEST(SaveFormat, PlainReadingsOfLooseValues) {
    auto user = json.Deserialize<UserDataRef>(R"({"ShopLevel":5.0,"XP":-3e0,"userDayInfo":{"IsStoreOpen":1},)"
                                              R"("userBoxInfo":{"RegisteredBoxes":[{"userTransformInfo":{"position":{"x":null,"y":2}}}]}})");
    // The line between loose and wrong is narrow. 5.0 and -3e0 are whole numbers and fit an int,
    // while 1.5 is refused; the number 1 works for a flag, while the text "1" does not.
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->ShopLevel, 5);
    EXPECT_EQ(user->XP, -3);
    EXPECT_TRUE(user->userDayInfo.IsStoreOpen);
    ASSERT_TRUE(user->userBoxInfo.RegisteredBoxes && user->userBoxInfo.RegisteredBoxes->size() == 1u);
    // Null is accepted for a float and reads as 0, although the same null for an int makes the
    // whole read fail. The y value shows that an integer is fine where a float is expected.
    EXPECT_EQ((*user->userBoxInfo.RegisteredBoxes)[0].userTransformInfo.position.x, 0.0f);
    EXPECT_EQ((*user->userBoxInfo.RegisteredBoxes)[0].userTransformInfo.position.y, 2.0f);
    auto closed = json.Deserialize<UserDataRef>(R"({"userDayInfo":{"IsStoreOpen":0}})");
    ASSERT_NE(closed, nullptr);
    EXPECT_FALSE(closed->userDayInfo.IsStoreOpen);
}

// A pose after a physics blow-up: the bad coordinates are written as 0 with a warning
// naming the member, and the save reads back whole.
TEST(SaveFormat, NonFiniteFloatsAreWrittenAsZeroAndTheSaveSurvives) {
    // Has to exist before Serialize runs, since the warnings are raised while the text is written.
    engine::LogCapture log;
    auto user = std::make_shared<UserData>();
    user->ShopLevel = 4;
    LumaroSimulator::Scripts::Runtime::OrderDeliveryModule::UserBoxInfo::BoxInfo box;
    box.userTransformInfo.position = {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 3.5f};
    // emplace turns the unset list into an empty one and returns it, so the box can be added in
    // the same statement.
    user->userBoxInfo.RegisteredBoxes.emplace().push_back(box);
    std::string text = json.Serialize(user);
    EXPECT_EQ(text.find("null"), std::string::npos) << text;
    EXPECT_TRUE(log.Contains("\"x\"")) << "the warning names the member";
    EXPECT_TRUE(log.Contains("\"y\""));
    auto back = json.Deserialize<UserDataRef>(text);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->ShopLevel, 4);
    ASSERT_TRUE(back->userBoxInfo.RegisteredBoxes && back->userBoxInfo.RegisteredBoxes->size() == 1u);
    const auto& p = (*back->userBoxInfo.RegisteredBoxes)[0].userTransformInfo.position;
    // Only the two bad coordinates are lost. The good one beside them, and the shop level outside
    // the box, come back as they were.
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_EQ(p.z, 3.5f);
}

}  // namespace
