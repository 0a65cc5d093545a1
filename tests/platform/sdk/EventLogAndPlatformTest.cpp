/*
 * Checks what the simulation writes to its event log, how the platform calls and command-line
 * options behave, and how consent answers end up in the preferences. Most tests act through the
 * public SDK calls and then read the log back as parsed JSON, filtered by SDK and operation name,
 * so the log itself is the evidence. The rest look at return values, captured log messages, files
 * on disk or stored preferences. Callbacks need engine frames to arrive, while log entries are
 * read directly after the calls that caused them.
 */
#include <filesystem>
#include <fstream>

#include "SimTestSupport.h"
#include "platform/engine/Preferences.h"

using namespace sdk;
using sdktest::Ops;

namespace {

// Separate fixture types only group the tests under their own suite names; the set-up comes from
// the shared base.
struct EventLog : sdktest::SimFixture {};

// Follows one interstitial through the log. The request id ties the load to its answer, and the ad
// id ties that answer to show, revenue and close. Names with awkward characters check that
// escaping keeps one event on one line.
TEST_F(EventLog, LinesAreJsonAndFollowOneAdFromRequestToRevenue) {
    auto s = Quick();
    const std::string odd = "Net\"wo\\rk\n\x01 \xff";  // quote, backslash, control bytes, invalid UTF-8
    s.applovin.Format(AdKind::Interstitial).networkName = odd;
    s.applovin.Format(AdKind::Interstitial).revenues = {0.5};
    sim.SetScenario(s);
    const std::string key = "sdk-key-3f9a8c7e1b2d4f6a";
    sim.AppLovin().SetSdkKey(key);
    InitAppLovin();
    std::string seenNetwork;
    sim.AppLovin().Interstitial.OnAdRevenuePaidEvent += [&](const std::string&, const MaxAdInfo& i) { seenNetwork = i.networkName; };
    sim.AppLovin().LoadInterstitial("int \"unit\"");
    headless.RunFrames(1);
    sim.AppLovin().ShowInterstitial("int \"unit\"", "Level\tEnd");
    headless.RunSeconds(1.5);
    EXPECT_EQ(seenNetwork, odd);  // callbacks carry the name unchanged

    auto lines = sdktest::ReadLines(sim.EventLogPath());
    ASSERT_FALSE(lines.empty());
    // The search runs over the raw text of all lines, so the key would be found in any field, not
    // just in the one that is masked.
    for (auto& l : lines) EXPECT_EQ(l.find(key), std::string::npos) << "SDK key written in clear: " << l;
    auto events = Events();
    // Equal counts show that each line became one event; a raw newline from the network name would
    // have split a line in two.
    ASSERT_EQ(events.size(), lines.size());
    std::int64_t lastSeq = 0;
    for (auto& e : events) {
        for (const char* field : {"utc_ms", "t", "seq", "thread", "sdk", "dir", "op"}) EXPECT_TRUE(e.contains(field)) << field << " missing in " << e.dump();
        // Sequence numbers must start above 0 and rise strictly from line to line, so neither
        // repeats nor reordering are accepted.
        EXPECT_GT(e["seq"].get<std::int64_t>(), lastSeq);
        lastSeq = e["seq"];
    }
    auto keyLine = Ops(events, "applovin", "set_sdk_key");
    ASSERT_EQ(keyLine.size(), 1u);
    EXPECT_EQ(keyLine[0]["sdk_key"], "***");

    auto load = Ops(events, "applovin", "load");
    auto loaded = Ops(events, "applovin", "ad_loaded");
    auto show = Ops(events, "applovin", "show");
    auto revenue = Ops(events, "applovin", "ad_revenue_paid");
    auto hidden = Ops(events, "applovin", "ad_hidden");
    ASSERT_EQ(load.size(), 1u);
    ASSERT_EQ(loaded.size(), 1u);
    ASSERT_EQ(show.size(), 1u);
    ASSERT_EQ(revenue.size(), 1u);
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_EQ(loaded[0]["req"], load[0]["req"]);
    // The id is first given out when the ad has loaded, so the load line is matched by request and
    // the later lines by ad.
    const auto adId = loaded[0]["ad"];
    EXPECT_FALSE(adId.get<std::string>().empty());
    EXPECT_EQ(show[0]["ad"], adId);
    EXPECT_EQ(revenue[0]["ad"], adId);
    EXPECT_EQ(hidden[0]["ad"], adId);
    EXPECT_EQ(load[0]["format"], "interstitial");
    EXPECT_EQ(load[0]["unit"], "int \"unit\"");
    EXPECT_EQ(show[0]["placement"], "Level\tEnd");
    EXPECT_DOUBLE_EQ(revenue[0]["revenue"].get<double>(), 0.5);
    EXPECT_EQ(revenue[0]["dir"], "callback");
    EXPECT_EQ(load[0]["dir"], "call");
    // Only the log copy is repaired: the quote, backslash, newline and control byte survive the
    // JSON round trip, while the lone 0xFF byte is replaced by three bytes.
    EXPECT_EQ(loaded[0]["network"], "Net\"wo\\rk\n\x01 \xEF\xBF\xBD");  // invalid UTF-8 becomes U+FFFD
    // Times: unscaled seconds and the (headless) UTC clock.
    EXPECT_GT(revenue[0]["t"].get<double>(), load[0]["t"].get<double>());
    EXPECT_GE(revenue[0]["utc_ms"].get<std::int64_t>(), 1767225600000LL);
}

// Four threads write 50 events each without any locking of their own, so the log has to keep the
// lines apart itself. A torn or lost line would show up as a count other than 200.
TEST_F(EventLog, AppendsFromManyThreadsStayWholeLines) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this, t] {
            // t is captured by value because the loop changes it while earlier threads are still
            // running; this gives access to sim.
            for (int i = 0; i < 50; ++i) sim.AppMetrica().ReportEvent("e" + std::to_string(t), EventParameters{{"i", std::to_string(i)}});
        });
    // All writers must be finished before the file is read.
    for (auto& th : threads) th.join();
    auto events = Events();
    EXPECT_EQ(Ops(events, "appmetrica", "report_event").size(), 200u);
    for (auto& e : events)
        if (e["op"] == "report_event") {
            // Threads that are not the engine's main thread are logged under this one name.
            EXPECT_EQ(e["thread"], "other");
        }
}

// The log is appended across runs: it stays under its limit with one previous file,
// and no line is ever split between the two.
TEST_F(EventLog, RotatesPastItsLimitKeepingOnePreviousFile) {
    // The path stays the same when the log rotates: the full file becomes path.1 and a new one
    // starts under the old name.
    const std::string path = sim.EventLogPath();
    sim.SetEventLogLimit(4096);
    // 200 events need far more than 4096 bytes, so the log rotates during the loop.
    for (int i = 0; i < 200; ++i) sim.AppMetrica().ReportEvent("e", EventParameters{{"i", std::to_string(i)}});
    EXPECT_LE(std::filesystem::file_size(path), 4096u);
    ASSERT_TRUE(std::filesystem::exists(path + ".1"));
    EXPECT_LE(std::filesystem::file_size(path + ".1"), 4096u);
    // An older generation is dropped rather than renamed, so disk use stays within two files of
    // 4096 bytes each.
    EXPECT_FALSE(std::filesystem::exists(path + ".2"));
    for (const std::string& file : {path, path + ".1"}) {
        std::ifstream in(file);
        // With exceptions switched off, a broken line comes back as a discarded value, which lets
        // the failure message show the line.
        for (std::string line; std::getline(in, line);) EXPECT_FALSE(nlohmann::json::parse(line, nullptr, false).is_discarded()) << line;
    }
    // The newest events are in the current file.
    std::ifstream in(path);
    std::string last, line;
    while (std::getline(in, line)) last = line;
    // The loop counts from 0 to 199, and parameter values are strings, so the last event contains
    // 199 in quotes.
    EXPECT_NE(last.find("\"199\""), std::string::npos) << last;
}

// Reporting calls have no answer to check, so the log is the only place where their values can be
// seen. The dependency check is the exception and needs a frame for its callback.
TEST_F(EventLog, AnalyticsCallsAreRecordedWithTheirValues) {
    sim.SetScenario(Quick());
    bool available = false;
    sim.FirebaseAnalytics().CheckAndFixDependenciesAsync([&](DependencyStatus s) { available = s == DependencyStatus::Available; });
    headless.RunFrames(1);
    EXPECT_TRUE(available);
    sim.FirebaseAnalytics().LogEvent("ad_impression", {{"ad_platform", std::string("AppLovin")}, {"value", 0.25}});
    sim.FirebaseAnalytics().SetUserProperty("tier", "gold");
    sim.FirebaseAnalytics().SetConsent({{FirebaseConsentType::AdStorage, FirebaseConsentStatus::Denied}});
    // A string argument is logged as report_event_json, apart from the parameter form used in the
    // tests above. The text is recorded even when it does not parse: the first is valid, the
    // second has a stray quote inside its value, and json_valid tells them apart.
    sim.AppMetrica().ReportEvent("Placements", std::string("{\"a\":{\"b\":\"c\"}}"));
    sim.AppMetrica().ReportEvent("Placements", std::string("{\"a\":\"b\"c\"}"));
    AppMetricaAdRevenue r;
    r.adRevenue = 0.01;
    r.currency = "USD";
    sim.AppMetrica().ReportAdRevenue(r);
    AdjustAdRevenue a("admob_sdk");
    a.SetRevenue(0.01, "USD");
    sim.Adjust().TrackAdRevenue(a);
    // No start call is made here: the one frame run above is enough for this SDK to become
    // initialised.
    EXPECT_TRUE(sim.Adjust().IsInitialized());

    auto events = Events();
    auto logged = Ops(events, "firebase", "log_event");
    ASSERT_EQ(logged.size(), 1u);
    // Parameters are logged as an array in call order, each with its type, so index 1 is the value
    // 0.25.
    EXPECT_EQ(logged[0]["params"][1]["type"], "double");
    EXPECT_EQ(Ops(events, "firebase", "set_consent")[0]["consent"]["ad_storage"], "denied");
    auto json = Ops(events, "appmetrica", "report_event_json");
    ASSERT_EQ(json.size(), 2u);
    EXPECT_TRUE(json[0]["json_valid"].get<bool>());
    EXPECT_FALSE(json[1]["json_valid"].get<bool>());
    // The ad type was never set on r, and an unset value is logged as null instead of a made-up
    // default.
    EXPECT_TRUE(Ops(events, "appmetrica", "report_ad_revenue")[0]["ad_type"].is_null());
    EXPECT_EQ(Ops(events, "adjust", "track_ad_revenue")[0]["source"], "admob_sdk");
}

// Fails and Never differ: a failing start still answers, with an error status, while one that
// never completes gives no callback at all.
TEST_F(EventLog, FirebaseAndAdjustThatNeverStart) {
    auto s = Quick();
    s.firebase.init = InitResult::Fails;
    s.adjust.init = InitResult::Never;
    sim.SetScenario(s);
    std::optional<DependencyStatus> status;
    sim.FirebaseAnalytics().CheckAndFixDependenciesAsync([&](DependencyStatus d) { status = d; });
    headless.RunFrames(3);
    // An empty optional equals no status, so this also fails if the callback did not run.
    EXPECT_EQ(status, DependencyStatus::UnavailableOther);
    bool adjustReady = false;
    sim.Adjust().OnInitialized += [&] { adjustReady = true; };
    headless.RunSeconds(2);
    EXPECT_FALSE(adjustReady);
    // The handler was attached only after three frames, so this check also covers a start that
    // happened before it.
    EXPECT_FALSE(sim.Adjust().IsInitialized());
}

// ---------------------------------------------------------------- platform

struct PlatformFronts : sdktest::SimFixture {};

// Without an override the reported memory is that of the machine running the test. Both spellings
// of the option are tried, with the value as the next argument and after an equals sign, and the
// later Configure call replaces the earlier value.
TEST_F(PlatformFronts, DeviceMemoryDefaultsToTheMachineAndCanBeOverridden) {
    int real = Simulation::SystemMemoryMb();
    EXPECT_GT(real, 0);
    EXPECT_EQ(Platform::DeviceMemoryMb(), real);
    sim.Configure(SimOptions::Parse({"--sim-ram-mb", "2048"}));
    EXPECT_EQ(Platform::DeviceMemoryMb(), 2048);
    sim.Configure(SimOptions::Parse({"--sim-ram-mb=3800"}));
    EXPECT_EQ(Platform::DeviceMemoryMb(), 3800);
    EXPECT_EQ(Platform::InternetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
    sim.Configure(SimOptions::Parse({"--sim-offline"}));
    EXPECT_EQ(Platform::InternetReachability(), NetworkReachability::NotReachable);
}

// The parser takes out the options it knows and returns the others, with their values and in their
// order, through rest. That lets another parser handle the window options on the same command
// line.
TEST_F(PlatformFronts, CommandLineOptions) {
    std::vector<std::string> rest;
    auto o = SimOptions::Parse({"--width", "800", "--sim-scenario", "a.json", "--sim-offline", "--sim-ram-mb", "4096"}, &rest);
    EXPECT_EQ(o.scenarioFile, "a.json");
    EXPECT_TRUE(o.offline);
    EXPECT_EQ(o.ramMb, 4096);
    EXPECT_EQ(rest, (std::vector<std::string>{"--width", "800"}));
    // In turn: no value, zero, trailing letters, a negative number, and a scenario option without
    // its file. Each must throw instead of falling back to a default.
    for (auto bad : std::vector<std::vector<std::string>>{{"--sim-ram-mb"}, {"--sim-ram-mb", "0"}, {"--sim-ram-mb", "12x"}, {"--sim-ram-mb", "-5"}, {"--sim-scenario"}})
        EXPECT_THROW(SimOptions::Parse(bad), std::invalid_argument) << bad[0] << " " << (bad.size() > 1 ? bad[1] : "");
}

// Three results are possible and the log tells them apart from the return value: a refused address
// and one merely recorded both return false, but only the recorded one is added to OpenedUrls.
TEST_F(PlatformFronts, UrlOpenerRefusesAnythingButHttpAndHttps) {
    engine::LogCapture log;
    // Covers other schemes, an empty address, a scheme with no host, a leading dash that an opener
    // could read as an option, and spaces or line breaks inside the address.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "", "http://", "mailto:a@b.c", "-e https://x", "https://a b", "https://x\n"}) {
        EXPECT_FALSE(Platform::OpenUrl(url)) << url;
    }
    EXPECT_TRUE(log.Contains("only http and https"));
    EXPECT_TRUE(sim.OpenedUrls().empty());
    // Headless nothing can show a page: recorded and logged, and not reported as opened.
    EXPECT_FALSE(Platform::OpenUrl("https://example.com/privacy?a=1&b=2"));
    // The scheme is compared without regard to case, so this one is recorded like the address
    // before it.
    EXPECT_FALSE(Platform::OpenUrl("HTTP://example.com"));
    EXPECT_TRUE(log.Contains("Not opening https://example.com/privacy?a=1&b=2"));
    EXPECT_EQ(sim.OpenedUrls().size(), 2u);
    auto refused = Ops(Events(), "platform", "open_url");
    // Eight refused addresses plus two recorded ones make ten entries, so index 8 is the first
    // that passed the check.
    ASSERT_EQ(refused.size(), 10u);
    EXPECT_EQ(refused[0]["result"], "refused");
    EXPECT_EQ(refused[8]["result"], "recorded");
}

TEST_F(PlatformFronts, UrlOpenerPassesTheAddressAsOneArgumentWithoutAShell) {
    std::vector<std::vector<std::string>> launched;
    sim.SetUrlLaunching(true);
    // Replaces the real launch and keeps the argument list. Returning true counts as a successful
    // start, which OpenUrl passes on.
    sim.SetProcessLauncher([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    const std::string url = "https://example.com/a;b|c&d$(id)`id`'\"";
    EXPECT_TRUE(Platform::OpenUrl(url));
    ASSERT_EQ(launched.size(), 1u);
    // Exactly two arguments are expected: the shell characters and quotes stay inside the second
    // one, unchanged and unescaped.
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", url}));

    // The real fork/exec path: a shell would run the command substitution.
    sim.SetProcessLauncher(nullptr);
    // This program ignores its arguments and succeeds, so nothing but a shell could act on the
    // address.
    sim.SetUrlLaunching(true, "/bin/true");
    const std::string marker = headless.dataDir() + "/shell-ran";
    // A space would make the address invalid, so ${IFS} stands in for it: a shell would expand it
    // to white space and create the marker file.
    EXPECT_TRUE(Platform::OpenUrl("https://example.com/$(touch${IFS}" + marker + ")"));
    EXPECT_FALSE(std::filesystem::exists(marker));
    // An opener that cannot be started is a failure, reported and logged.
    sim.SetUrlLaunching(true, "/nonexistent/opener");
    // Capturing starts only now, so the count of one warning belongs to the failed start alone.
    engine::LogCapture log;
    EXPECT_FALSE(Platform::OpenUrl("https://example.com"));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("/nonexistent/opener"));
}

// The call returns nothing, so the message and the single log entry are the only signs that it was
// handled.
TEST_F(PlatformFronts, WifiPickerIsNotAvailable) {
    engine::LogCapture log;
    Platform::OpenWifiPicker();
    EXPECT_TRUE(log.Contains("not available on this platform"));
    EXPECT_EQ(Ops(Events(), "platform", "open_wifi_picker").size(), 1u);
}

// ---------------------------------------------------------------- scenario files

TEST_F(PlatformFronts, ScenarioFileDrivesTheNetworks) {
    const std::string path = headless.dataDir() + "/scenario.json";
    // The stream is a temporary and is destroyed at the end of this statement, which flushes and
    // closes the file before Configure reads it.
    std::ofstream(path) << R"({
        "delivery": "main", "device_memory_mb": 2048,
        "applovin": {"init_latency_s": 0, "rewarded": {"latency_s": 0, "outcomes": ["no_fill", "fill"], "default": "error", "reward": false}},
        "ump": {"consent_required": true, "form_answer": "1111011011", "latency_s": 0}
    })";
    sim.Configure(SimOptions::Parse({"--sim-scenario", path}));
    // The scenario file can set the memory too, with no memory option on the command line.
    EXPECT_EQ(Platform::DeviceMemoryMb(), 2048);
    auto s = sim.GetScenario();
    // Checks the mapping of names: default becomes fallback, reward becomes rewardEarned, and
    // form_answer becomes formAnswer.
    EXPECT_EQ(s.applovin.Format(AdKind::Rewarded).outcomes.size(), 2u);
    EXPECT_FALSE(s.applovin.Format(AdKind::Rewarded).rewardEarned);
    EXPECT_EQ(s.applovin.Format(AdKind::Rewarded).fallback, Outcome::Error);
    EXPECT_EQ(s.consent.formAnswer, "1111011011");

    // A scenario file is read strictly: an unknown outcome, a misspelt key, an unknown delivery
    // mode, a digit other than 0 or 1, negative memory and broken JSON are all errors. A typing
    // mistake therefore cannot silently leave a default in place.
    for (const char* bad : {R"({"applovin": {"rewarded": {"outcomes": ["maybe"]}}})", R"({"admob": {"rewardd": {}}})", R"({"delivery": "sometimes"})",
                            R"({"ump": {"form_answer": "12"}})", R"({"device_memory_mb": -1})", "{not json"})
        EXPECT_THROW(Scenario::FromJsonText(bad), std::invalid_argument) << bad;
    // A missing file gives the same exception type as a bad one, so callers need a single handler.
    EXPECT_THROW(sim.Configure(SimOptions::Parse({"--sim-scenario", headless.dataDir() + "/missing.json"})), std::invalid_argument);
}

// ---------------------------------------------------------------- consent

struct Consent : sdktest::SimFixture {
    std::optional<FormError> Update() {
        // Starts with an error in place, so an empty result proves both that the callback ran and
        // that it reported success.
        std::optional<FormError> result{FormError{-1, "not called"}};
        sim.ConsentInformation().RequestConsentInfoUpdate({}, [&](std::optional<FormError> e) { result = e; });
        headless.RunFrames(1);
        return result;
    }
    std::optional<FormError> ShowForm() {
        std::optional<FormError> result{FormError{-1, "not called"}};
        sim.ConsentInformation().LoadAndShowConsentFormIfRequired([&](std::optional<FormError> e) { result = e; });
        headless.RunFrames(2);
        return result;
    }
};

// Runs update and form in order for each answer: the status goes from Required to Obtained. The
// two named answers become a row of equal digits, one per purpose, while an answer given as digits
// is stored as it is.
TEST_F(Consent, FormAnswerIsStoredAsTcfValues) {
    struct Case {
        const char* answer;
        const char* stored;
    };
    for (Case c : {Case{"accept_all", "11111111111"}, Case{"reject_all", "00000000000"}, Case{"1111110111", "1111110111"}}) {
        SCOPED_TRACE(c.answer);
        engine::Headless h;
        auto& s = h.engine().Service<Simulation>();
        auto sc = Quick();
        sc.consent.consentRequired = true;
        sc.consent.formAnswer = c.answer;
        s.SetScenario(sc);
        std::optional<FormError> err{FormError{}};
        s.ConsentInformation().RequestConsentInfoUpdate({}, [&](std::optional<FormError> e) { err = e; });
        h.RunFrames(1);
        EXPECT_FALSE(err);
        EXPECT_EQ(s.ConsentInformation().GetConsentStatus(), ConsentStatus::Required);
        EXPECT_TRUE(s.ConsentInformation().IsConsentFormAvailable());
        EXPECT_EQ(s.ConsentInformation().GetPrivacyOptionsRequirementStatus(), PrivacyOptionsRequirementStatus::Required);
        // Set again so that the first callback's success cannot pass for the second one's.
        err = FormError{};
        s.ConsentInformation().LoadAndShowConsentFormIfRequired([&](std::optional<FormError> e) { err = e; });
        h.RunFrames(1);
        EXPECT_FALSE(err);
        // The default of -1 would show a missing key, which must not be confused with a stored 0.
        EXPECT_EQ(engine::Preferences::DefaultApplication().GetInt("IABTCF_gdprApplies", -1), 1);
        EXPECT_EQ(engine::Preferences::DefaultApplication().GetString("IABTCF_PurposeConsents"), c.stored);
        // The values belong in the application's default preferences, where other SDKs look for
        // them, and not in the game's own store.
        EXPECT_FALSE(engine::Preferences::Game().HasKey("IABTCF_PurposeConsents"));
        EXPECT_EQ(s.ConsentInformation().GetConsentStatus(), ConsentStatus::Obtained);
    }
}

// The status is Unknown until the first update and NotRequired after it. ShowForm then succeeds
// without asking anything, and the stored flag is 0 with no purpose string. Asking for the privacy
// options in this state is an error with a message.
TEST_F(Consent, NotRequiredShowsNoFormAndPrivacyOptionsFail) {
    sim.SetScenario(Quick());
    EXPECT_EQ(sim.ConsentInformation().GetPrivacyOptionsRequirementStatus(), PrivacyOptionsRequirementStatus::Unknown);
    EXPECT_FALSE(Update());
    EXPECT_EQ(sim.ConsentInformation().GetConsentStatus(), ConsentStatus::NotRequired);
    EXPECT_EQ(sim.ConsentInformation().GetPrivacyOptionsRequirementStatus(), PrivacyOptionsRequirementStatus::NotRequired);
    EXPECT_FALSE(ShowForm());
    EXPECT_EQ(engine::Preferences::DefaultApplication().GetInt("IABTCF_gdprApplies", -1), 0);
    EXPECT_FALSE(engine::Preferences::DefaultApplication().HasKey("IABTCF_PurposeConsents"));
    std::optional<FormError> err;
    sim.ConsentInformation().ShowPrivacyOptionsForm([&](std::optional<FormError> e) { err = e; });
    headless.RunFrames(1);
    ASSERT_TRUE(err);
    EXPECT_FALSE(err->message.empty());
}

// Three stages share one simulation: a failed update, a form that fails, and a form that waits for
// an answer. The scenario is edited and set again before each stage.
TEST_F(Consent, ErrorsAndTheInteractiveForm) {
    auto sc = Quick();
    sc.consent.updateFails = true;
    sim.SetScenario(sc);
    EXPECT_TRUE(Update());
    // A failed update leaves the status undecided; it does not count as not required.
    EXPECT_EQ(sim.ConsentInformation().GetConsentStatus(), ConsentStatus::Unknown);

    sc.consent.updateFails = false;
    sc.consent.consentRequired = true;
    sc.consent.formAnswer = "error";
    sim.SetScenario(sc);
    EXPECT_FALSE(Update());
    EXPECT_TRUE(ShowForm());
    // A form that ends in an error stores no purpose string, so a failure cannot be mistaken for a
    // refusal.
    EXPECT_FALSE(engine::Preferences::DefaultApplication().HasKey("IABTCF_PurposeConsents"));

    sc.consent.formAnswer = "interactive";
    sim.SetScenario(sc);
    std::optional<FormError> result{FormError{-1, "not called"}};
    // No new update is made here: the Required status from the stage before still holds, so the
    // form opens.
    sim.ConsentInformation().LoadAndShowConsentFormIfRequired([&](std::optional<FormError> e) { result = e; });
    headless.RunFrames(5);
    EXPECT_TRUE(sim.ConsentFormShowing());
    EXPECT_EQ(result->errorCode, -1);  // waits for the answer
    // An answer with a character other than 0 or 1 is rejected and the form stays open, which is
    // why the next answer can still be given.
    EXPECT_FALSE(sim.AnswerConsentForm(std::string("1x1")));
    EXPECT_TRUE(sim.AnswerConsentForm(std::string("1111011011")));
    // The accepted answer reaches the callback in the next frame, and only then is result empty.
    headless.RunFrames(1);
    EXPECT_FALSE(result);
    EXPECT_FALSE(sim.ConsentFormShowing());
    EXPECT_EQ(engine::Preferences::DefaultApplication().GetString("IABTCF_PurposeConsents"), "1111011011");
}

}  // namespace
