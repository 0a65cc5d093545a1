/*
 * Tests the command line from both sides: RunCommandLine must refuse bad values, while
 * ParseOptions and CheckBeforeRun must take good ones. The numeric bounds meet in the middle, so
 * that 5184001 frames are refused and 5184000 accepted. The fixture gives each test a scratch
 * folder but never creates its "data" or "new" subfolder, whose absence afterwards proves that
 * nothing was started. A last test holds the shipped example scenario against the list of known
 * fields.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "app/Preflight.h"
#include "platform/sdk/Scenario.h"

namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// The build must define the macro; the content folder is looked for beside the folder it names.
const std::string EXAMPLE_SCENARIO = std::string(LUMARO_TEST_SOURCE_DIR) + "/../content/sim-scenario.example.json";

class CommandLineTest : public ::testing::Test {
protected:
    // The process id in the name keeps test processes that run side by side apart, and the first
    // remove_all clears what an earlier process with the same id may have left. The fifo made at
    // the end has no writer, so a check that opened it for reading would hang; it has to be
    // refused by its file type.
    void SetUp() override {
        _dir = fs::temp_directory_path() / ("lumaro-cli-test-" + std::to_string(::getpid()));
        fs::remove_all(_dir);
        fs::create_directories(_dir);
        // Set outright so that the umask has no say. The child process of the read-only test may
        // run as another user and must be able to pass through this folder, or it would be refused
        // for the wrong reason.
        fs::permissions(_dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                                  fs::perms::others_exec);
        Write("afile", "keep me");
        // This and the next three files are valid JSON with one number out of range each, such as
        // a reward delay of 86400 s where 3600 is the most allowed.
        Write("huge-latency.json", R"({"admob": {"rewarded": {"latency_s": 1e308}}})");
        Write("negative-show.json", R"({"applovin": {"interstitial": {"show_s": -1}}})");
        Write("late-reward.json", R"({"applovin": {"rewarded": {"reward_delay_s": 86400}}})");
        Write("rich-revenue.json", R"({"admob": {"banner": {"revenue": [0.01, 1e9]}}})");
        // Cut off after the colon, so parsing itself fails.
        Write("not-json.json", "{\"admob\": ");
        ::mkfifo((_dir / "fifo").c_str(), 0644);
    }
    void TearDown() override {
        std::error_code ec;
        // Entries in a folder without write permission cannot be removed, so the permission comes
        // back first in case a failed test left something inside. The error code absorbs the
        // failure in tests that never made this folder.
        fs::permissions(_dir / "readonly", fs::perms::owner_all, ec);
        fs::remove_all(_dir);
    }
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before the next line runs.
    void Write(const std::string& name, const std::string& text) { std::ofstream(_dir / name) << text; }
    std::string Path(const std::string& name) const { return (_dir / name).string(); }
    // A run that may go ahead: headless, one frame, a data folder that does not exist yet.
    Args Base() const { return {"--headless", "--frames", "1", "--data-dir", Path("data")}; }

    fs::path _dir;
};

// Every refusal is one line and exit status 2, and comes before the data folder, its
// event log or any other file is created or written.
TEST_F(CommandLineTest, RefusedValuesStopTheRunBeforeAnythingIsWritten) {
    // 300 characters break the limit of 255 for a single name.
    const std::string longName(300, 'n');
    // More than 4200 characters in all. Both parts also break the limit for a single name, so the
    // expected message shows that the whole length is judged first.
    const std::string longPath = Path("") + std::string(2100, 'p') + "/" + std::string(2100, 'q');
    // The text is only a part of the expected message. Some numbers are chosen to catch narrow
    // integers: 4294967360 is 2^32 + 64 and would wrap to a valid width of 64, 2147483648 is one
    // more than a signed 32-bit integer holds, and 18446744073709551616 is 2^64, one more than the
    // largest seed.
    struct Case {
        Args args;
        std::string says;
    } cases[] = {
        {{"--seconds", "inf"}, "--seconds needs a number of seconds from 0 to 86400"},
        {{"--seconds", "nan"}, "--seconds needs"},
        {{"--seconds", "1e308"}, "--seconds needs"},
        {{"--seconds", "86400.5"}, "--seconds needs"},
        {{"--seconds", " 0.1"}, "--seconds needs"},
        {{"--seconds", "0x1"}, "--seconds needs"},
        {{"--seconds", "-1"}, "--seconds needs"},
        {{"--seconds", "1e3"}, "--seconds needs"},
        {{"--seconds", "."}, "--seconds needs"},
        {{"--seconds", ""}, "--seconds needs"},
        {{"--seconds"}, "--seconds needs a value"},
        {{"--frames", "5184001"}, "--frames needs a whole number from 0 to 5184000"},
        {{"--frames", "+5"}, "--frames needs"},
        {{"--seed", "18446744073709551616"}, "--seed needs a whole number from 0 to 18446744073709551615"},
        {{"--seed", "-1"}, "--seed needs"},
        {{"--window", "99999x99999"}, "--window needs WxH with each side from 64 to 8192 pixels"},
        {{"--window", "4294967360x720"}, "--window needs WxH"},
        {{"--window", "2147483648x720"}, "--window needs WxH"},
        {{"--window", "63x720"}, "--window needs WxH"},
        {{"--window", "1280x"}, "--window needs WxH"},
        {{"--window", "1280*720"}, "--window needs WxH"},
        {{"--window", " 1280x720"}, "--window needs WxH"},
        {{"--sim-ram-mb", "0"}, "--sim-ram-mb needs a whole number from 1 to 16777216"},
        {{"--sim-ram-mb", "16777217"}, "--sim-ram-mb needs"},
        {{"--data-dir", ""}, "--data-dir needs a folder"},
        {{"--data-dir", Path("afile")}, "is not a folder"},
        {{"--data-dir", Path("afile") + "/inside"}, "is not a folder (a part of the path is a file)"},
        {{"--data-dir", Path(longName)}, "has a name longer than 255 characters"},
        {{"--data-dir", longPath}, "--data-dir is too long"},
        {{"--sim-scenario", _dir.string()}, "not a regular file"},
        {{"--sim-scenario", Path("fifo")}, "not a regular file"},
        {{"--sim-scenario", "/dev/zero"}, "not a regular file"},
        {{"--sim-scenario", Path("missing.json")}, "cannot be opened"},
        {{"--sim-scenario", Path("not-json.json")}, "not valid JSON"},
        {{"--sim-scenario", Path("huge-latency.json")}, "admob.rewarded.latency_s: must be at most 3600"},
        {{"--sim-scenario", Path("negative-show.json")}, "applovin.interstitial.show_s: must not be negative"},
        {{"--sim-scenario", Path("late-reward.json")}, "reward_delay_s: must be at most 3600"},
        {{"--sim-scenario", Path("rich-revenue.json")}, "admob.banner.revenue: must be at most 1000"},
        {{"--screenshot", Path("nodir/x.png")}, "--screenshot '" + Path("nodir/x.png") + "' cannot be used"},
        {{"--screenshot", _dir.string()}, "is a folder"},
        {{"--screenshot", Path("shot.png")}, "--screenshot needs a window"},  // the run is headless
        {{"--fast"}, "unknown option '--fast'"},
    };
    for (const Case& c : cases) {
        Args args = Base();
        // Base already holds --frames and --data-dir, so the cases for these two give the option
        // twice, with the bad value second.
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::string shown;
        // Each argument is cut to 40 characters, so the very long paths do not flood a failure
        // message.
        for (const auto& a : c.args) shown += "[" + a.substr(0, 40) + "] ";
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const int status = app::RunCommandLine(args);
        const std::string err = ::testing::internal::GetCapturedStderr();
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, 2) << shown;
        // A search backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(err.rfind("lumaro: ", 0), 0u) << shown << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << shown << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << shown << err;
        EXPECT_EQ(out, "") << shown;
        // Checked after every case, so a failure names the arguments that created the folder.
        EXPECT_FALSE(fs::exists(_dir / "data")) << shown;
    }
    // Two cases used this file as a data folder or as a parent of one; its text must have
    // survived.
    std::ifstream kept(_dir / "afile");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep me");
    for (const char* left : {"shot.png", "x.png", "missing.json"}) EXPECT_FALSE(fs::exists(_dir / left)) << left;
}

// A folder the user cannot write is refused, whether it is the data folder or the
// folder it would be created in. Checked as an ordinary user (root may write anywhere).
TEST_F(CommandLineTest, AFolderThatCannotBeWrittenIsRefused) {
    fs::create_directories(_dir / "readonly");
    fs::permissions(_dir / "readonly", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                                           fs::perms::others_read | fs::perms::others_exec);
    // The first is the read-only folder itself; the second does not exist and would have to be
    // created inside it.
    for (const std::string& dataDir : {Path("readonly"), Path("readonly") + "/data"}) {
        Args args = {"--headless", "--frames", "1", "--data-dir", dataDir};
        ::fflush(nullptr);
        // Giving up root cannot be undone within a process, so a child does it and the parent
        // keeps the rights it needs to clean up. Buffered output is flushed before the fork, or
        // both processes could print it.
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The group changes first, because a process that has given up root may no longer
            // change it. Status 99 tells a failed switch from the refusal's 2, and _exit leaves
            // without running the exit handlers copied from the parent.
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
            ::freopen("/dev/null", "w", stderr);
            ::_exit(app::RunCommandLine(args));
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // After death by a signal there is no exit status to read, so a crash must fail here.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2) << dataDir;
    }
    EXPECT_FALSE(fs::exists(_dir / "readonly" / "data"));
    EXPECT_TRUE(fs::is_empty(_dir / "readonly"));
}

// What the README's table promises is taken as written, up to each bound, and checking
// it creates nothing.
TEST_F(CommandLineTest, EveryDocumentedFormIsAcceptedUpToItsBound) {
    // Parses and checks without starting a run. The data folder lies three missing levels deep,
    // and a window is said to be available so that --screenshot can pass.
    auto parse = [&](Args extra) {
        Args args = {"--data-dir", Path("new/nested/data")};
        args.insert(args.end(), extra.begin(), extra.end());
        app::Options o = app::ParseOptions(args);
        app::CheckBeforeRun(o, /*windowAvailable=*/true);
        return o;
    };
    // 2^64 - 1 comes through exactly only if no signed or floating-point type lies on the way.
    EXPECT_EQ(parse({"--seed", "18446744073709551615"}).seed, UINT64_MAX);
    EXPECT_EQ(parse({"--seed", "0"}).seed, 0u);
    EXPECT_EQ(parse({}).seed, 1u);
    // Digits may be missing on one side of the point, though the refusal test rejects a point
    // alone, and leading zeros do not make 007 octal.
    struct SecondsCase {
        const char* text;
        double value;
    } seconds[] = {{"10", 10}, {"2.5", 2.5}, {".5", 0.5}, {"3.", 3}, {"0", 0}, {"86400", 86400}, {"007", 7}};
    for (const auto& c : seconds) EXPECT_DOUBLE_EQ(*parse({"--seconds", c.text}).seconds, c.value) << c.text;
    EXPECT_EQ(*parse({"--frames", "0"}).frames, 0);
    EXPECT_EQ(*parse({"--frames", "5184000"}).frames, 5184000);
    struct WindowCase {
        const char* text;
        int w, h;
    } windows[] = {{"1280x720", 1280, 720}, {"64x64", 64, 64}, {"8192x8192", 8192, 8192}};
    for (const auto& c : windows) {
        app::Options o = parse({"--window", c.text});
        EXPECT_EQ(o.windowWidth, c.w) << c.text;
        EXPECT_EQ(o.windowHeight, c.h) << c.text;
    }
    EXPECT_EQ(*parse({"--sim-ram-mb", "1"}).simRamMb, 1);
    EXPECT_EQ(*parse({"--sim-ram-mb", "16777216"}).simRamMb, 16777216);
    EXPECT_EQ(parse({"--screenshot", Path("shot.png")}).screenshot, Path("shot.png"));
    // An existing file, even an empty one, is no obstacle to a screenshot.
    Write("old.png", "");
    parse({"--screenshot", Path("old.png")});  // overwritten at the end of the run
    parse({"--data-dir", _dir.string()});       // an existing folder
    parse({"--sim-scenario", EXAMPLE_SCENARIO, "--sim-offline", "--fullscreen", "--demo", "--headless"});
    // The topmost of the missing folders, so its absence covers the nested ones too.
    EXPECT_FALSE(fs::exists(_dir / "new"));
    EXPECT_FALSE(fs::exists(_dir / "shot.png"));
}

// The shipped example names every field a scenario may hold, and each is valid.
TEST(SimScenarioExample, HoldsEveryFieldAndIsAccepted) {
    std::ifstream in(EXAMPLE_SCENARIO);
    ASSERT_TRUE(in) << EXAMPLE_SCENARIO;
    nlohmann::json j = nlohmann::json::parse(in);
    // The file goes through the program's own loader as well, since plain parsing checks the
    // syntax but not the values.
    EXPECT_NO_THROW(sdk::Scenario::LoadFile(EXAMPLE_SCENARIO));
    auto keys = [](const nlohmann::json& o) {
        std::set<std::string> k;
        for (auto& [name, v] : o.items()) k.insert(name);
        return k;
    };
    using Set = std::set<std::string>;
    // Compared as whole sets, so a section missing from the example fails just as an unknown one
    // does. A new section has to be added both there and here.
    EXPECT_EQ(keys(j), (Set{"delivery", "device_memory_mb", "offline", "applovin", "admob", "ump", "firebase", "adjust"}));
    const Set network{"delivery", "init", "init_latency_s", "rewarded", "interstitial", "app_open", "banner"};
    const Set format{"latency_s", "outcomes", "default", "show_s", "close_button_after_s", "reward", "reward_delay_s",
                     "revenue", "default_revenue", "currency", "network_name", "refresh_s"};
    // A format need not hold every field, so each one is checked only for unknown names. The union
    // over the four must then equal the full set: a field may be absent from banner as long as
    // another format of the same network names it.
    for (const char* n : {"applovin", "admob"}) {
        EXPECT_EQ(keys(j[n]), network) << n;
        for (const char* f : {"rewarded", "interstitial", "app_open", "banner"}) {
            Set got = keys(j[n][f]);
            for (const auto& k : got) EXPECT_TRUE(format.count(k)) << n << "." << f << "." << k;
        }
        Set all;
        for (const char* f : {"rewarded", "interstitial", "app_open", "banner"})
            for (const auto& k : keys(j[n][f])) all.insert(k);
        EXPECT_EQ(all, format) << n;
    }
    EXPECT_EQ(keys(j["ump"]), (Set{"delivery", "latency_s", "update", "consent_required", "gdpr_applies", "privacy_options_required", "form_answer"}));
    EXPECT_EQ(keys(j["firebase"]), (Set{"delivery", "init", "init_latency_s"}));
    EXPECT_EQ(keys(j["adjust"]), (Set{"delivery", "init", "init_latency_s"}));
}

}  // namespace
