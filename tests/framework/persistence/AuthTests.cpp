/*
 * Checks sign-in through AuthController with offline back ends, and the tracking permission calls.
 * A sign-in passes from the controller to its services, and one that accepts the kind calls the
 * delegate before SignIn returns. The offline identifier lives in the engine preferences, so it
 * outlasts the service that created it, until a sign-out.
 */
#include <gtest/gtest.h>

#include <regex>

#include "framework/persistence/AuthController.h"
#include "framework/persistence/OfflineAuthService.h"
#include "framework/persistence/TrackingPermissionTaker.h"
#include "platform/engine/Headless.h"
#include "platform/engine/Preferences.h"

namespace {

using namespace KorvelGames::BaseProject::AuthModule;

struct SignInRecorder {
    int calls = 0;
    AuthResult last;
    // The returned delegate points back at this recorder, so the recorder has to outlive every
    // sign-in that may still call it.
    AuthDelegate Delegate() {
        return [this](AuthResult r) {
            ++calls;
            last = r;
        };
    }
};

TEST(OfflineSignIn, StoresOneIdentifierAndReusesIt) {
    engine::Headless headless;
    auto offline = std::make_shared<OfflineAuthService>();
    AuthController auth(AuthController::Services{offline});
    SignInRecorder rec;

    auth.SignIn(AuthType::Offline, rec.Delegate());
    ASSERT_EQ(rec.calls, 1);  // synchronously, once
    EXPECT_TRUE(rec.last.IsValid);
    const std::string id = rec.last.AuthInfo.Id;
    // The pattern adds up to 12 + 1 + 3 + 1 + 15 = 32 characters: a version 4 UUID in lower case
    // without its dashes.
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{12}4[0-9a-f]{3}[89ab][0-9a-f]{15}"))) << id;
    EXPECT_EQ(engine::Preferences::GetString("OfflineUserId"), id);

    // A later start (a new service over the same preference store) gets the same one.
    AuthController again(AuthController::Services{std::make_shared<OfflineAuthService>()});
    again.SignIn(AuthType::Offline, rec.Delegate());
    EXPECT_EQ(rec.calls, 2);
    EXPECT_EQ(rec.last.AuthInfo.Id, id);

    // Signing out empties the stored value; an empty value counts as none.
    auth.SignOut();
    // The default would come back if the key were gone, so this tells a key that is still stored
    // from a removed one.
    EXPECT_EQ(engine::Preferences::GetString("OfflineUserId", "absent"), "");
    auth.SignIn(AuthType::Offline, rec.Delegate());
    EXPECT_NE(rec.last.AuthInfo.Id, id);
    EXPECT_EQ(rec.last.AuthInfo.Id.size(), 32u);
    EXPECT_EQ(engine::Preferences::GetString("OfflineUserId"), rec.last.AuthInfo.Id);
}

TEST(OfflineSignIn, OtherKindsNeverCallBack) {
    engine::Headless headless;
    AuthController auth(AuthController::Services{std::make_shared<OfflineAuthService>()});
    SignInRecorder rec;
    // An unsupported kind does not even report a failure. A caller that waits for the delegate
    // would wait forever.
    for (AuthType t : {AuthType::Anonymous, AuthType::Google, AuthType::Facebook}) auth.SignIn(t, rec.Delegate());
    EXPECT_EQ(rec.calls, 0);
    EXPECT_FALSE(engine::Preferences::HasKey("OfflineUserId"));
    // Two accepting back ends: the delegate runs once per back end.
    AuthController twice(AuthController::Services{std::make_shared<OfflineAuthService>(), std::make_shared<OfflineAuthService>()});
    twice.SignIn(AuthType::Offline, rec.Delegate());
    // The count was still 0 after the loop above, so both calls come from this one SignIn.
    EXPECT_EQ(rec.calls, 2);
    EXPECT_FALSE(AuthResult::Fail().IsValid);
}

TEST(TrackingPermission, DoesNothingAndAlwaysAllows) {
    int raised = 0;
    auto token = KorvelGames::AppTrackingModule::TrackingPermissionTaker::OnAuthorizationTrackingReceivedEvent().Subscribe([&] { ++raised; });
    KorvelGames::AppTrackingModule::TrackingPermissionTaker::RequestTrackingPermission();
    KorvelGames::AppTrackingModule::TrackingPermissionTaker::OnCompleted(3);
    EXPECT_TRUE(KorvelGames::AppTrackingModule::TrackingPermissionTaker::HasAuthorized());
    EXPECT_EQ(raised, 0);
    // The handler refers to the local counter, and the event is reached through a static call that
    // may outlive this test. Left subscribed, it could later write to a variable that no longer
    // exists.
    KorvelGames::AppTrackingModule::TrackingPermissionTaker::OnAuthorizationTrackingReceivedEvent().UnsubscribeToken(token);
}

}  // namespace
