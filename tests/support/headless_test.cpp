// The headless terminal: the three kinds of read against plain, typed-ahead, idle and tick
// tokens; snapshots; the end of the script; a chain of programs; two stations meeting.
#include "support/terminal/headless.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "childprocess.h"
#include "support/clock.h"
#include "support/terminal/console.h"
#include "testdir.h"

namespace velmo {
namespace {

// The codes of a key ("0,59"), or "-" when a read returned nothing.
std::string codes(const std::string& key) {
    if (key.empty()) return "-";
    std::string out;
    for (char c : key) {
        if (!out.empty()) out += ',';
        out += std::to_string(static_cast<unsigned char>(c));
    }
    return out;
}

std::string clockText() {
    const DateTime t = clockNow();
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", t.hour, t.minute, t.second,
                  t.millisecond);
    return text;
}

// Carries out a plan of reads in the console of this process and prints what each returned and
// the clock after it: "now", "key", "for:MS", and the endings "handover" and "shutdown".
int carryOut(const std::vector<std::string>& plan) {
    Console& console = Console::get();
    for (const std::string& step : plan) {
        std::string key;
        if (step == "now") {
            key = console.readKeyNow();
        } else if (step == "key") {
            key = console.readKey();
        } else if (step.starts_with("for:")) {
            key = console.readKeyFor(std::stoi(step.substr(4)));
        } else if (step == "bell") {
            console.bell();
            continue;
        } else if (step == "handover") {
            console.handOver();
            continue;
        } else if (step == "shutdown") {
            console.shutdown();
            continue;
        }
        std::printf("%s %s\n", codes(key).c_str(), clockText().c_str());
    }
    return 0;
}

class Headless : public ::testing::Test {
  protected:
    std::string path(const std::string& name) const { return folder.path() + "/" + name; }

    Environment environment(const std::string& script) const {
        writeWholeFile(path("keys"), script);
        return {{"VELMO_TERMINAL", "headless"},     {"VELMO_KEYS", path("keys")},
                {"VELMO_SNAPSHOTS", path("snaps")}, {"VELMO_HANDOVER", path("handover")},
                {"VELMO_SYNC", folder.path()},      {"VELMO_CLOCK", "2024-02-28T23:59:58"}};
    }

    ChildResult run(const std::string& script, const std::vector<std::string>& plan) {
        return runChild(folder.path(), environment(script), [&] { return carryOut(plan); });
    }

    TestDirectory folder;
};

struct ReadCase {
    const char* script;
    std::vector<std::string> plan;
    const char* results;
};

TEST_F(Headless, ReadsOfTheThreeKinds) {
    const ReadCase cases[] = {
        // A plain key waits for a read that waits; a read that never waits passes it by.
        {"a", {"now", "now", "key"}, "- 23:59:58.000\n- 23:59:58.000\n97 23:59:58.000\n"},
        {"F1", {"for:500"}, "0,59 23:59:58.000\n"},
        // Typed ahead: taken by any read, a flush included, until a plain key stands in front.
        {"!Esc !F10 b !c",
         {"now", "now", "now", "key", "now"},
         "27 23:59:58.000\n0,68 23:59:58.000\n- 23:59:58.000\n98 23:59:58.000\n"
         "99 23:59:58.000\n"},
        // An idle moment: nothing now, a time-out for a timed read (the clock moves by it),
        // and skipped by a read until a key.
        {"idle a", {"now", "now", "key"}, "- 23:59:58.000\n- 23:59:58.000\n97 23:59:58.000\n"},
        {"idle 2 a",
         {"for:1500", "for:700", "for:700"},
         "- 23:59:59.500\n- 00:00:00.200\n97 00:00:00.200\n"},
        {"idle 3 x", {"key"}, "120 23:59:58.000\n"},
        // Ticks move the clock at the next read of any kind, before it takes its key.
        {"tick 5 a tick 60 b",
         {"now", "key", "key"},
         "- 00:00:03.000\n97 00:00:03.000\n98 00:01:03.000\n"},
        // A read that never waits at the end of the script just finds nothing.
        {"", {"now"}, "- 23:59:58.000\n"},
    };
    for (const ReadCase& c : cases) {
        const ChildResult result = run(c.script, c.plan);
        EXPECT_EQ(result.status, 0) << c.script << "\n" << result.errors;
        EXPECT_EQ(result.output, c.results) << c.script;
    }
}

TEST_F(Headless, SnapshotShowsScreenCursorAndBells) {
    const ChildResult result = runChild(folder.path(), environment("snap FIRST x"), [] {
        Console& console = Console::get();
        Screen& screen = console.screen();
        screen.write(1, 1, "\xc9\xcd\x01 D\x82j\xe0");  // ╔═☺ Déjà-like code page 437 text
        screen.write(25, 78, "end");
        screen.locate(3, 5);
        console.bell();
        console.bell();
        console.readKey();
        screen.showCursor(false);
        console.shutdown();
        return 0;
    });
    ASSERT_EQ(result.status, 0) << result.errors;
    const std::string blank(80, ' ');
    std::string screen = "\u2554\u2550\u263a D\u00e9j\u03b1" + std::string(72, ' ') + "\n";
    for (int row = 2; row <= 24; ++row) screen += blank + "\n";
    screen += std::string(77, ' ') + "end\n";
    EXPECT_EQ(readWholeFile(path("snaps")), "=== FIRST\n" + screen + "cursor 3 5 shown bells 2\n" +
                                                "=== EXIT\n" + screen +
                                                "cursor 3 5 hidden bells 2\n");
}

TEST_F(Headless, ExhaustedScriptEndsTheProgramWithStatus3) {
    const ChildResult result = runProgram(folder.path(), "velmo-keys", environment("F1"));
    EXPECT_EQ(result.status, ExitEndOfKeys);
    EXPECT_NE(result.errors.find("end of the key script"), std::string::npos) << result.errors;
    const std::string snaps = readWholeFile(path("snaps"));
    EXPECT_EQ(snaps.rfind("=== ", 0), 0u);
    EXPECT_NE(snaps.find("=== END OF KEYS\n"), std::string::npos);
    EXPECT_NE(snaps.find("  0,59       F1"), std::string::npos) << snaps;
    EXPECT_EQ(snaps.find("=== EXIT"), std::string::npos) << snaps;
    EXPECT_FALSE(std::filesystem::exists(path("handover.keystate")));
}

TEST_F(Headless, MalformedScriptIsStatus2NamingFileAndToken) {
    const ChildResult result =
        runProgram(folder.path(), "velmo-keys", environment("F1\nEnter Escape\n"));
    EXPECT_EQ(result.status, ExitScriptError);
    EXPECT_EQ(result.errors, path("keys") + ":2: unknown token 'Escape'\n");
}

TEST_F(Headless, ScriptPositionClockAndBellsGoOnInTheNextProgram) {
    const std::string script = "a tick 10 snap ONE b idle c";
    ChildResult first = run(script, {"key", "bell", "handover"});
    ASSERT_EQ(first.status, 0) << first.errors;
    EXPECT_EQ(first.output, "97 23:59:58.000\n");
    EXPECT_TRUE(std::filesystem::exists(path("handover.keystate")));

    ChildResult second = run(script, {"key", "for:250", "key", "shutdown"});
    ASSERT_EQ(second.status, 0) << second.errors;
    EXPECT_EQ(second.output, "98 00:00:08.000\n- 00:00:08.250\n99 00:00:08.250\n");
    const std::string snaps = readWholeFile(path("snaps"));
    EXPECT_NE(snaps.find("=== ONE\n"), std::string::npos);
    EXPECT_NE(snaps.find("bells 1\n=== EXIT"), std::string::npos);
    // The chain has ended: a new run of the script starts from its top.
    EXPECT_FALSE(std::filesystem::exists(path("handover.keystate")));
    ChildResult again = run(script, {"key"});
    EXPECT_EQ(again.output, "97 23:59:58.000\n");
}

TEST_F(Headless, StateOfAnotherScriptIsNotTaken) {
    ASSERT_EQ(run("a b", {"key", "handover"}).status, 0);
    const ChildResult other = run("x y", {"key"});
    EXPECT_EQ(other.output, "120 23:59:58.000\n");
}

TEST_F(Headless, TwoStationsMeetAtPostAndAwait) {
    Environment waiting = environment("await READY x");
    waiting["VELMO_KEYS"] = path("keys.waiting");
    writeWholeFile(path("keys.waiting"), "await READY x");
    const pid_t station = startChild(folder.path(), "waiting", waiting, [] {
        return carryOut({"key", "shutdown"});
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    int raw = 0;
    EXPECT_EQ(waitpid(station, &raw, WNOHANG), 0) << "the awaiting station did not wait";

    Environment posting = environment("post READY");
    posting["VELMO_KEYS"] = path("keys.posting");
    posting["VELMO_HANDOVER"] = path("handover.posting");
    writeWholeFile(path("keys.posting"), "post READY");
    const ChildResult poster = runChild(folder.path(), posting, [] {
        return carryOut({"now", "shutdown"});
    });
    EXPECT_EQ(poster.status, 0) << poster.errors;

    const ChildResult awaited = finishChild(folder.path(), "waiting", station);
    EXPECT_EQ(awaited.status, 0) << awaited.errors;
    EXPECT_EQ(awaited.output, "120 23:59:58.000\n");
}

TEST_F(Headless, MalformedClockIsStatus2) {
    Environment env = environment("a");
    env["VELMO_CLOCK"] = "2024-02-30T10:00:00";
    const ChildResult result = runChild(folder.path(), env, [] { return carryOut({"key"}); });
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.errors.find("VELMO_CLOCK"), std::string::npos);
}

}  // namespace
}  // namespace velmo
