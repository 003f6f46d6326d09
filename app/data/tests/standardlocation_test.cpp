/*
 * Checks that writableLocation builds data and cache paths by the XDG base directory rules and
 * appends a fixed application folder to the chosen base. Each case sets HOME, XDG_DATA_HOME and
 * XDG_CACHE_HOME through a scoped Environment. Its destructor puts the old values back, so a case
 * cannot leak settings into the next case or into later tests.
 */
#include "standardlocation.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Sets or unsets environment variables while it lives.
class Environment {
public:
    // Restores every variable that set touched, and unsets the ones that were absent before.
    ~Environment() {
        for (const Saved& saved : saved_) {
            if (saved.was) {
                setenv(saved.name.c_str(), saved.value.c_str(), 1);
            } else {
                unsetenv(saved.name.c_str());
            }
        }
    }
    // A null value unsets.
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // The prior state is captured before the change. The was flag records absence on its own,
        // because an unset variable and an empty one behave differently here.
        saved_.push_back(Saved{name, old != nullptr, old != nullptr ? old : ""});
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }

private:
    struct Saved {
        std::string name;
        bool was;
        std::string value;
    };
    std::vector<Saved> saved_;
};

TEST(StandardLocation, FollowsTheXdgBaseDirectoryRules) {
    // When HOME is unset or empty, the expected fallback is the account's home directory from the
    // password database, so the test reads it the same way.
    const passwd* account = getpwuid(getuid());
    ASSERT_NE(nullptr, account);
    const std::string accountHome = account->pw_dir;
    const char* const unset = nullptr;
    struct Case {
        const char* name;
        const char* home;
        const char* value;
        std::string data;
        std::string cache;
    };
    // Absolute values are used as given, with trailing slashes stripped, so "/" reduces to an
    // empty base and the result is only the folder. Relative, dot-relative, tilde and empty values
    // all fall back to HOME plus .local/share or .cache. An absolute XDG value is still used when
    // HOME is unset.
    const std::vector<Case> cases = {
        {"absolute", "/home/u", "/x/y", "/x/y", "/x/y"},
        {"trailing separators", "/home/u", "/x/y//", "/x/y", "/x/y"},
        {"root", "/home/u", "/", "", ""},
        {"relative is invalid", "/home/u", "reldata", "/home/u/.local/share", "/home/u/.cache"},
        {"dot-relative is invalid", "/home/u", "./x", "/home/u/.local/share", "/home/u/.cache"},
        {"tilde is no home", "/home/u", "~/x", "/home/u/.local/share", "/home/u/.cache"},
        {"empty is unset", "/home/u", "", "/home/u/.local/share", "/home/u/.cache"},
        {"unset", "/home/u", unset, "/home/u/.local/share", "/home/u/.cache"},
        {"spaces are kept", "/home/a b", unset, "/home/a b/.local/share", "/home/a b/.cache"},
        {"HOME unset: the account's", unset, unset, accountHome + "/.local/share", accountHome + "/.cache"},
        {"HOME empty: the account's", "", "", accountHome + "/.local/share", accountHome + "/.cache"},
        {"HOME unset, absolute value", unset, "/x", "/x", "/x"},
    };
    const std::string folder = "/Brasmel Ltd/Vistrel GL";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Environment environment;
        environment.set("HOME", c.home);
        environment.set("XDG_DATA_HOME", c.value);
        environment.set("XDG_CACHE_HOME", c.value);
        EXPECT_EQ(c.data + folder, writableLocation(StandardLocation::Data));
        EXPECT_EQ(c.cache + folder, writableLocation(StandardLocation::Cache));
    }
    // Each kind reads its own variable.
    Environment environment;
    // In this second scope the cache variable is unset, so cache falls back to HOME even though
    // the data variable is set.
    environment.set("HOME", "/home/u");
    environment.set("XDG_DATA_HOME", "/d");
    environment.set("XDG_CACHE_HOME", unset);
    EXPECT_EQ("/d" + folder, writableLocation(StandardLocation::Data));
    EXPECT_EQ("/home/u/.cache" + folder, writableLocation(StandardLocation::Cache));
}

}  // namespace
