/*
 * Turns a JSON description of simulated ad, consent and analytics SDK behaviour into a Scenario,
 * and reads the simulator's command-line options. LoadFile reads the text, FromJsonText parses it,
 * and FromJson hands each section to its own parser, which passes a growing dotted path down for
 * error messages. Absent fields keep the defaults of their struct, while unknown fields, wrong
 * types and values out of range throw std::invalid_argument. Nothing is returned from a partly
 * valid scenario.
 */
#include "platform/sdk/Scenario.h"

#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "platform/engine/JsonFile.h"
#include "platform/engine/Storage.h"

namespace sdk {

using nlohmann::json;

// These are the words ParseDelivery accepts, so the two must be changed together. The final return
// covers values outside the enum.
const char* ToString(Delivery d) {
    switch (d) {
        case Delivery::MainThread: return "main";
        case Delivery::WorkerThread: return "worker";
        case Delivery::Inline: return "inline";
    }
    return "?";
}

const char* ToString(Outcome o) {
    switch (o) {
        case Outcome::Fill: return "fill";
        case Outcome::NoFill: return "no_fill";
        case Outcome::NoNetwork: return "no_network";
        case Outcome::Error: return "error";
    }
    return "?";
}

// ParseNetwork uses these words as JSON keys, so they must also match its list of allowed fields.
// A changed word here would make existing scenarios fail.
const char* ToString(AdKind k) {
    switch (k) {
        case AdKind::Rewarded: return "rewarded";
        case AdKind::Interstitial: return "interstitial";
        case AdKind::AppOpen: return "app_open";
        case AdKind::Banner: return "banner";
    }
    return "?";
}

FormatScenario NetworkScenario::FormatOrDefault(AdKind kind) const {
    // Uses find because operator[] would insert an entry and cannot be called on a const map. A
    // kind the scenario does not mention gets a default-built FormatScenario.
    auto it = formats.find(kind);
    return it == formats.end() ? FormatScenario{} : it->second;
}

namespace {

// Being noreturn, it lets the parsers below end on a call to it without a return value. A text in
// place of a flag gives, for example, "scenario offline: must be true or false".
[[noreturn]] void Bad(const std::string& where, const std::string& what) { throw std::invalid_argument("scenario " + where + ": " + what); }

// Runs first in every section parser, which makes the later contains calls valid on an object and
// turns a misspelt field into an error. With "latency" in place of "latency_s", the default would
// otherwise be used silently.
void CheckKeys(const json& j, const std::string& where, std::initializer_list<const char*> allowed) {
    if (!j.is_object()) Bad(where, "must be an object");
    std::set<std::string> ok(allowed.begin(), allowed.end());
    for (auto& [k, v] : j.items())
        if (!ok.count(k)) Bad(where, "unknown field \"" + k + "\"");
}

// Bounds of the scenario's numbers: times are at most an hour, revenues at most 1000
// currency units an impression.
constexpr double MAX_SECONDS = 3600;
constexpr double MAX_REVENUE = 1000;

double Number(const json& j, const std::string& where, double max, bool allowNegative = false) {
    if (!j.is_number()) Bad(where, "must be a number");
    double v = j.get<double>();
    if (!allowNegative && v < 0) Bad(where, "must not be negative");
    // Written as a negated range test so that NaN, for which every comparison is false, is
    // rejected too. With a maximum of 3600, 3600 passes and 3600.5 throws; where negatives are
    // allowed the lower limit is -3600.
    if (!(v <= max && v >= -max)) Bad(where, "must be at most " + std::to_string(static_cast<long long>(max)));
    return v;
}
double Seconds(const json& j, const std::string& where, bool allowNegative = false) { return Number(j, where, MAX_SECONDS, allowNegative); }
double Revenue(const json& j, const std::string& where) { return Number(j, where, MAX_REVENUE); }

bool Bool(const json& j, const std::string& where) {
    if (!j.is_boolean()) Bad(where, "must be true or false");
    return j.get<bool>();
}

std::string Text(const json& j, const std::string& where) {
    if (!j.is_string()) Bad(where, "must be a string");
    return j.get<std::string>();
}

Delivery ParseDelivery(const json& j, const std::string& where) {
    auto s = Text(j, where);
    if (s == "main") return Delivery::MainThread;
    if (s == "worker") return Delivery::WorkerThread;
    if (s == "inline") return Delivery::Inline;
    Bad(where, "expected \"main\", \"worker\" or \"inline\"");
}

Outcome ParseOutcome(const json& j, const std::string& where) {
    auto s = Text(j, where);
    if (s == "fill") return Outcome::Fill;
    if (s == "no_fill") return Outcome::NoFill;
    if (s == "no_network") return Outcome::NoNetwork;
    if (s == "error") return Outcome::Error;
    Bad(where, "expected \"fill\", \"no_fill\", \"no_network\" or \"error\"");
}

// allowFails decides whether "unavailable" is a known word. When it is off, the word is rejected
// and the message does not offer it.
InitResult ParseInit(const json& j, const std::string& where, bool allowFails) {
    auto s = Text(j, where);
    if (s == "success") return InitResult::Success;
    if (s == "never") return InitResult::Never;
    if (allowFails && s == "unavailable") return InitResult::Fails;
    Bad(where, allowFails ? "expected \"success\", \"never\" or \"unavailable\"" : "expected \"success\" or \"never\"");
}

FormatScenario ParseFormat(const json& j, const std::string& where) {
    // Each field read below must be listed here, or a scenario that uses it is refused before it
    // is read.
    CheckKeys(j, where, {"latency_s", "outcomes", "default", "show_s", "close_button_after_s", "reward", "reward_delay_s", "revenue", "default_revenue", "currency", "network_name", "refresh_s"});
    FormatScenario f;
    if (j.contains("latency_s")) f.latencySeconds = Seconds(j["latency_s"], where + ".latency_s");
    if (j.contains("outcomes")) {
        if (!j["outcomes"].is_array()) Bad(where + ".outcomes", "must be a list");
        // Keeps the list order and stops at the first bad entry. An empty list is accepted and
        // leaves outcomes empty.
        for (auto& o : j["outcomes"]) f.outcomes.push_back(ParseOutcome(o, where + ".outcomes"));
    }
    if (j.contains("default")) f.fallback = ParseOutcome(j["default"], where + ".default");
    if (j.contains("show_s")) f.showSeconds = Seconds(j["show_s"], where + ".show_s");
    if (j.contains("close_button_after_s")) f.closeButtonAfterSeconds = Seconds(j["close_button_after_s"], where + ".close_button_after_s");
    if (j.contains("reward")) f.rewardEarned = Bool(j["reward"], where + ".reward");
    // The only time that may be negative, down to minus one hour.
    if (j.contains("reward_delay_s")) f.rewardDelaySeconds = Seconds(j["reward_delay_s"], where + ".reward_delay_s", /*allowNegative=*/true);
    if (j.contains("revenue")) {
        const auto& r = j["revenue"];
        // A list gives individual revenues, a single number only the default: [0.01, 0.02] fills
        // revenues with two entries, while 0.01 sets defaultRevenue and leaves revenues empty.
        if (r.is_array()) {
            for (auto& v : r) f.revenues.push_back(Revenue(v, where + ".revenue"));
        } else {
            f.defaultRevenue = Revenue(r, where + ".revenue");
        }
    }
    // Read after "revenue", so it wins when both are plain numbers: revenue 0.5 with
    // default_revenue 0.1 ends at 0.1. Next to a list it supplies the default and leaves the list
    // alone.
    if (j.contains("default_revenue")) f.defaultRevenue = Revenue(j["default_revenue"], where + ".default_revenue");
    if (j.contains("currency")) f.currency = Text(j["currency"], where + ".currency");
    if (j.contains("network_name")) f.networkName = Text(j["network_name"], where + ".network_name");
    if (j.contains("refresh_s")) f.refreshSeconds = Seconds(j["refresh_s"], where + ".refresh_s");
    return f;
}

NetworkScenario ParseNetwork(const json& j, const std::string& where) {
    CheckKeys(j, where, {"delivery", "init", "init_latency_s", "rewarded", "interstitial", "app_open", "banner"});
    NetworkScenario n;
    if (j.contains("delivery")) n.delivery = ParseDelivery(j["delivery"], where + ".delivery");
    if (j.contains("init")) n.init = ParseInit(j["init"], where + ".init", false);
    if (j.contains("init_latency_s")) n.initLatencySeconds = Seconds(j["init_latency_s"], where + ".init_latency_s");
    // Only formats present in the JSON get a map entry; FormatOrDefault covers the rest. The
    // contains test is required, as operator[] on a const json must not be given a missing key.
    for (AdKind k : {AdKind::Rewarded, AdKind::Interstitial, AdKind::AppOpen, AdKind::Banner})
        if (j.contains(ToString(k))) n.formats[k] = ParseFormat(j[ToString(k)], where + "." + ToString(k));
    return n;
}

AnalyticsScenario ParseAnalytics(const json& j, const std::string& where, bool allowFails) {
    CheckKeys(j, where, {"delivery", "init", "init_latency_s"});
    AnalyticsScenario a;
    if (j.contains("delivery")) a.delivery = ParseDelivery(j["delivery"], where + ".delivery");
    if (j.contains("init")) a.init = ParseInit(j["init"], where + ".init", allowFails);
    if (j.contains("init_latency_s")) a.initLatencySeconds = Seconds(j["init_latency_s"], where + ".init_latency_s");
    return a;
}

ConsentScenario ParseConsent(const json& j, const std::string& where) {
    CheckKeys(j, where, {"delivery", "latency_s", "update", "consent_required", "gdpr_applies", "privacy_options_required", "form_answer"});
    ConsentScenario c;
    if (j.contains("delivery")) c.delivery = ParseDelivery(j["delivery"], where + ".delivery");
    if (j.contains("latency_s")) c.latencySeconds = Seconds(j["latency_s"], where + ".latency_s");
    if (j.contains("update")) {
        auto s = Text(j["update"], where + ".update");
        if (s != "ok" && s != "error") Bad(where + ".update", "expected \"ok\" or \"error\"");
        // The check above leaves two possible words, so one comparison decides the flag.
        c.updateFails = s == "error";
    }
    if (j.contains("consent_required")) c.consentRequired = Bool(j["consent_required"], where + ".consent_required");
    if (j.contains("gdpr_applies")) c.gdprApplies = Bool(j["gdpr_applies"], where + ".gdpr_applies");
    if (j.contains("privacy_options_required")) c.privacyOptionsRequired = Bool(j["privacy_options_required"], where + ".privacy_options_required");
    if (j.contains("form_answer")) {
        auto s = Text(j["form_answer"], where + ".form_answer");
        // An answer made only of 0 and 1 is accepted at any length, such as "0110", while "012" is
        // not. The empty test is needed because find_first_not_of also returns npos for an empty
        // text.
        bool bits = !s.empty() && s.find_first_not_of("01") == std::string::npos;
        if (!bits && s != "accept_all" && s != "reject_all" && s != "error" && s != "interactive")
            Bad(where + ".form_answer", "expected \"accept_all\", \"reject_all\", \"error\", \"interactive\" or a text of 0 and 1");
        c.formAnswer = s;
    }
    return c;
}

}  // namespace

Scenario Scenario::FromJson(const json& j) {
    // The section names follow the SDKs and can differ from the fields they fill: "ump" is stored
    // in consent.
    CheckKeys(j, "", {"delivery", "device_memory_mb", "offline", "applovin", "admob", "ump", "firebase", "adjust"});
    Scenario s;
    if (j.contains("delivery")) s.delivery = ParseDelivery(j["delivery"], "delivery");
    if (j.contains("device_memory_mb")) {
        // Accepts 1 to 16777216 (1 << 24; the shift binds tighter than the comparison). The value
        // is checked as long long before it is read as int, so a large number is refused and not
        // cut down. 4096.0 fails, because it is not stored as an integer.
        if (!j["device_memory_mb"].is_number_integer() || j["device_memory_mb"].get<long long>() <= 0 || j["device_memory_mb"].get<long long>() > 1 << 24)
            Bad("device_memory_mb", "must be a positive whole number");
        s.deviceMemoryMb = j["device_memory_mb"].get<int>();
    }
    if (j.contains("offline")) s.offline = Bool(j["offline"], "offline");
    if (j.contains("applovin")) s.applovin = ParseNetwork(j["applovin"], "applovin");
    if (j.contains("admob")) s.admob = ParseNetwork(j["admob"], "admob");
    if (j.contains("ump")) s.consent = ParseConsent(j["ump"], "ump");
    // Only Firebase may be "unavailable" at start; the same word under "adjust" is an error.
    if (j.contains("firebase")) s.firebase = ParseAnalytics(j["firebase"], "firebase", true);
    if (j.contains("adjust")) s.adjust = ParseAnalytics(j["adjust"], "adjust", false);
    return s;
}

Scenario Scenario::FromJsonText(const std::string& text) {
    std::string why;
    auto j = engine::JsonFile::Parse<json>(text, &why);
    // The parser's reason completes the sentence, so it is joined without a colon.
    if (!j) throw std::invalid_argument("scenario is " + why);
    return FromJson(*j);
}

Scenario Scenario::LoadFile(const std::string& path) {
    std::string why;
    auto text = engine::JsonFile::ReadText(path, &why);
    if (!text) throw std::invalid_argument("scenario file " + why);
    // Adds the path to parse and content errors, so the message names the file before the field.
    // Other exception types pass through unchanged.
    try {
        return FromJsonText(*text);
    } catch (const std::invalid_argument& e) {
        throw std::invalid_argument(path + ": " + e.what());
    }
}

// Takes the simulator's own options out of args and passes the others to rest in their original
// order. With a null rest they are dropped without an error. When an option is repeated, the last
// one wins.
SimOptions SimOptions::Parse(const std::vector<std::string>& args, std::vector<std::string>* rest) {
    SimOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Accepts both "--name=value" and "--name value". The second form advances i, so the value
        // is not read again as an option; the reference a still points at the option itself.
        auto value = [&](const std::string& name) -> std::string {
            auto eq = a.find('=');
            if (eq != std::string::npos) return a.substr(eq + 1);
            if (i + 1 >= args.size()) throw std::invalid_argument(name + " needs a value");
            return args[++i];
        };
        // The equals sign is part of the prefix, so "--sim-scenario-x" does not match
        // "--sim-scenario" and goes to rest.
        auto is = [&](const std::string& name) { return a == name || a.rfind(name + "=", 0) == 0; };
        if (is("--sim-scenario")) {
            o.scenarioFile = value("--sim-scenario");
        } else if (a == "--sim-offline") {
            o.offline = true;
        } else if (is("--sim-ram-mb")) {
            std::string v = value("--sim-ram-mb");
            std::size_t used = 0;
            long long n = 0;
            try {
                n = std::stoll(v, &used);
            } catch (const std::exception&) {
                // Text that is no number, or one too large for long long, is marked by zero used
                // characters, so it fails the same test as other bad input.
                used = 0;
            }
            // stoll stops at the first character it cannot use, so "512MB" uses 3 of 5 characters
            // and is refused. An empty value needs its own test, since zero used characters would
            // match its length. The upper limit also makes the cast to int below exact.
            if (used != v.size() || v.empty() || n <= 0 || n > (1 << 24)) throw std::invalid_argument("--sim-ram-mb needs a positive whole number of megabytes, not \"" + v + "\"");
            o.ramMb = static_cast<int>(n);
        } else if (rest) {
            rest->push_back(a);
        }
    }
    return o;
}

}  // namespace sdk
