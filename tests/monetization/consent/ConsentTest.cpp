/*
 * Runs the consent flow against a simulated consent SDK and reads the results back from the
 * recorded SDK operations. With the policy already accepted, the kit asks for a consent update one
 * second after it starts, shows a form if one is required, and passes the outcome to Firebase,
 * Adjust and AppLovin. ConsentManager keeps that outcome, and the preferences button and the
 * privacy-options form depend on its status. The policy panel is tested by itself, without
 * starting the kit.
 */
#include "monetization/KitTestSupport.h"
#include "monetization/consent/ConsentManager.h"
#include "monetization/consent/PrivacyPolicyPanel.h"

using namespace kittest;
using namespace PyxMonetization::Scripts::Runtime::ConsentModule;

namespace {

struct Consent : KitFixture {
    // The scenario and the accepted policy have to be in place before StartKit, because the flow
    // begins from them. The caller's latency is overwritten with zero so that the answer arrives
    // within the 1.2 s run here.
    void StartWith(sdk::ConsentScenario c) {
        auto s = Quick();
        s.consent = c;
        s.consent.latencySeconds = 0;
        Sim().SetScenario(s);
        AcceptPolicyEarlier();
        StartKit(2);
        H().RunSeconds(1.2);  // consent starts one second after acceptance
    }
    // Returns a null value when the operation was never recorded. Indexing that temporary gives
    // null again, so a missing operation fails the comparison instead of throwing.
    nlohmann::json Last(const std::string& sdkName, const std::string& op) {
        auto all = Ops(sdkName, op);
        return all.empty() ? nlohmann::json() : all.back();
    }
};

TEST_F(Consent, PersonalisedNeedsPurposesOneToFourSevenNineAndTen) {
    // Character n of the text answers purpose n. "1111011011" passes although 5 and 8 are refused,
    // "1111110111" fails on purpose 7, and nine characters fail because purpose 10 is absent.
    // Extra characters do no harm.
    for (auto [text, expected] : std::vector<std::pair<std::optional<std::string>, bool>>{
             {"1111011011", true}, {"1111110111", false}, {"111111111", false}, {std::nullopt, false}, {"11111111111", true}, {"0111111111", false}})
        EXPECT_EQ(ConsentManager::ArePersonalizedPurposesGranted(text), expected) << text.value_or("absent");
}

TEST_F(Consent, RequiredConsentInTheEuropeanAreaReachesEverySink) {
    sdk::ConsentScenario c;
    c.consentRequired = true;
    c.formAnswer = "1111110111";  // purpose 7 refused
    StartWith(c);
    EXPECT_TRUE(ConsentManager::IsEuropeArea());
    EXPECT_FALSE(ConsentManager::IsPersonalized());
    // One refused purpose is enough to deny all four Firebase settings, not just those for
    // personalisation.
    EXPECT_EQ(Last("firebase", "set_consent")["consent"], nlohmann::json::parse(R"({"ad_personalization":"denied","ad_storage":"denied","ad_user_data":"denied","analytics_storage":"denied"})"));
    EXPECT_EQ(Last("adjust", "track_third_party_sharing")["granular_options"],
              nlohmann::json::parse(R"([{"partner":"google_dma","key":"eea","value":"1"},{"partner":"google_dma","key":"ad_personalization","value":"0"},{"partner":"google_dma","key":"ad_user_data","value":"0"}])"));
    EXPECT_EQ(Last("applovin", "set_has_user_consent")["value"], false);
    EXPECT_TRUE(ConsentManager::PrivacyOptionsRequired());
    // Later events carry the consent the networks were given.
    PyxMonetization::Scripts::Runtime::PyxMainThreadDispatcher::Dispatch([] { sdk::Sdk::FirebaseAnalytics().LogEvent("after_consent"); });
    H().RunFrames(1);
    EXPECT_EQ(Last("firebase", "log_event")["consent"]["ad_storage"], "denied");

    // The privacy-options form changes the answer.
    Sim().SetScenario([&] {
        auto s = Quick();
        s.consent = c;
        s.consent.latencySeconds = 0;
        // With this answer the form stays open until the test supplies the purpose text through
        // AnswerConsentForm.
        s.consent.formAnswer = "interactive";
        return s;
    }());
    ConsentManager::ShowPrivacyOptionsForm();
    H().RunFrames(1);
    ASSERT_TRUE(Sim().ConsentFormShowing());
    ASSERT_TRUE(Sim().AnswerConsentForm(std::string("1111011011")));
    H().RunFrames(2);
    EXPECT_TRUE(ConsentManager::IsPersonalized());
    EXPECT_EQ(Last("applovin", "set_has_user_consent")["value"], true);
}

TEST_F(Consent, OutsideTheConsentAreaNoFormAndConsentIsGranted) {
    sdk::ConsentScenario c;
    c.consentRequired = false;
    StartWith(c);
    EXPECT_EQ(Count("ump", "consent_form_shown"), 0u);
    EXPECT_FALSE(ConsentManager::IsEuropeArea());
    // The sinks below still receive a grant, so outside the consent area their value does not come
    // from the purposes.
    EXPECT_FALSE(ConsentManager::IsPersonalized());  // no purpose text
    EXPECT_EQ(Last("firebase", "set_consent")["consent"]["analytics_storage"], "granted");
    EXPECT_EQ(Last("applovin", "set_has_user_consent")["value"], true);
    EXPECT_FALSE(ConsentManager::PrivacyOptionsRequired());

    ConsentManager::ShowPrivacyOptionsForm();
    H().RunFrames(2);
    EXPECT_TRUE(log.Contains("Error showing privacy options form with error: Privacy options form is not required."));
}

TEST_F(Consent, UpdateErrorsAreLoggedAndEndTheFlow) {
    sdk::ConsentScenario c;
    c.consentRequired = true;
    // Consent is required as well, so a form would be due if the update succeeded; that gives the
    // zero form count below its meaning.
    c.updateFails = true;
    StartWith(c);
    EXPECT_GE(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("Consent information update failed"));
    EXPECT_EQ(Count("ump", "load_and_show_consent_form_if_required"), 0u);
    EXPECT_TRUE(ConsentManager::IsPersonalized());  // unchanged
    EXPECT_EQ(Count("firebase", "set_consent"), 0u);
}

TEST_F(Consent, PreferencesButtonOnlyWhenOptionsAreRequired) {
    for (bool required : {false, true}) {
        // Each pass needs a fresh start, or the status obtained in the first would carry over into
        // the second.
        Restart();
        sdk::ConsentScenario c;
        c.consentRequired = required;
        StartWith(c);
        auto* go = engine::GameObject::Create("Prefs");
        auto* button = go->AddComponent<ConsentPreferencesButton>();
        H().RunFrames(1);
        EXPECT_EQ(go->activeSelf(), required);
        (void)button;
    }
    // No flow runs after this restart. An unknown status must hide the button just as "not
    // required" does.
    Restart();
    auto* go = engine::GameObject::Create("Prefs");
    go->AddComponent<ConsentPreferencesButton>();
    H().RunFrames(1);  // status still unknown
    EXPECT_FALSE(go->activeSelf());
}

TEST_F(Consent, PanelAcceptRaisesOnceAndHides) {
    // The template has to be registered before the panel can be instantiated by name.
    PrivacyPolicyPanel::RegisterTemplate();
    auto* go = H().engine().Instantiate(std::string("PrivacyPolicyPanel"));
    auto* panel = go->GetComponent<PrivacyPolicyPanel>();
    ASSERT_NE(panel, nullptr);
    int accepted = 0;
    panel->OnAcceptedEvent += [&] { ++accepted; };
    panel->Accept();
    EXPECT_EQ(accepted, 1);
    EXPECT_FALSE(go->activeSelf());
}

}  // namespace
