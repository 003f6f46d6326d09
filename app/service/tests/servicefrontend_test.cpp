/*
 * Tests ServiceFrontEnd through its numbered property keys, its translation lookup and its queue
 * of closures for the UI thread, with a RecordingServiceCallback recording what the front end
 * reports back. Values written with setProperty are read back both through getProperty and through
 * the ServiceConfig block that config() returns, so each test checks the key and the field
 * together. A Locale write switches the language of translate and reports dictionaryChanged once
 * before returning. Closures handed to dispatchToUi from any thread run only inside processEvents,
 * and each one queued counts one wake-up on the callback.
 */
#include "servicefrontend.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "dictionary.h"
#include "support/logcapture.h"
#include "support/recordingcallbacks.h"

namespace {

using Calls = std::vector<std::string>;

// Keys 6, 7 and 15 are left out. Below, 6 and 15 are exercised as true/false flags, and 16 and
// 1000 as unknown keys.
const unsigned kTextKeys[] = {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 14};

class ServiceFrontEndTest : public testing::Test {
protected:
    std::string property(unsigned key) { return frontEnd.getProperty(key); }

    RecordingServiceCallback callback;
    // Members are destroyed in reverse order, so callback is declared first and outlives the
    // frontEnd that holds a pointer to it.
    ServiceFrontEnd frontEnd{&callback};
};

TEST_F(ServiceFrontEndTest, FreshServiceAnswersDefaults) {
    EXPECT_EQ("true", property(ServiceProperty::SyncEnabled));
    EXPECT_EQ("false", property(ServiceProperty::Windowed));
    EXPECT_EQ("false", property(ServiceProperty::Corporate));
    for (unsigned key : kTextKeys) {
        EXPECT_EQ("", property(key)) << key;
    }
    // Keys with no meaning answer an empty string rather than failing.
    EXPECT_EQ("", property(16));
    EXPECT_EQ("", property(1000));
}

TEST_F(ServiceFrontEndTest, EachTextKeyKeepsItsOwnValueAndField) {
    for (unsigned key : kTextKeys) {
        frontEnd.setProperty(key, ("value " + std::to_string(key)).c_str());
    }
    for (unsigned key : kTextKeys) {
        EXPECT_EQ("value " + std::to_string(key), property(key)) << key;
    }
    // Overwriting key 13 must leave key 14 as it was, which shows the neighbouring keys do not
    // share a field.
    frontEnd.setProperty(ServiceProperty::AssetImagePath, ":");
    EXPECT_EQ(":", property(13));
    EXPECT_EQ("value 14", property(14));

    // The worker-side code reads the block, not the keys.
    const ServiceConfig& config = *frontEnd.config();
    EXPECT_EQ("value 0", config.benchmarkId);
    EXPECT_EQ("value 5", config.locale);
    EXPECT_EQ("value 12", config.syncPath);
    EXPECT_EQ(":", config.assetImagePath);
    EXPECT_EQ("value 14", config.testImagePath);
}

TEST_F(ServiceFrontEndTest, FlagsAreTrueOnlyForExactlyTrue) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"true", "true"}, {"TRUE", "false"},  {"True", "false"}, {"1", "false"},
        {"", "false"},    {"true ", "false"}, {"yes", "false"},  {"false", "false"},
    };
    // Each case first sets the flag to "true", so a "false" reading proves the second write took
    // effect. For example, "TRUE", "1" and "true " all read back as "false".
    for (unsigned key : {6u, 15u}) {
        for (const auto& c : cases) {
            frontEnd.setProperty(key, "true");
            frontEnd.setProperty(key, c.first);
            EXPECT_EQ(c.second, property(key)) << key << " set to \"" << c.first << "\"";
        }
    }
    frontEnd.setProperty(ServiceProperty::Windowed, "true");
    frontEnd.setProperty(ServiceProperty::SyncEnabled, "false");
    EXPECT_TRUE(frontEnd.config()->windowed);
    EXPECT_FALSE(frontEnd.config()->syncEnabled);
}

TEST_F(ServiceFrontEndTest, CorporateAndUnknownKeysChangeNothing) {
    for (unsigned key : kTextKeys) {
        frontEnd.setProperty(key, "kept");
    }
    frontEnd.setProperty(ServiceProperty::Corporate, "true");
    frontEnd.setProperty(16, "changed");
    frontEnd.setProperty(1000, "true");
    EXPECT_EQ("false", property(ServiceProperty::Corporate));
    EXPECT_EQ("", property(16));
    for (unsigned key : kTextKeys) {
        EXPECT_EQ("kept", property(key)) << key;
    }
    EXPECT_EQ("true", property(ServiceProperty::SyncEnabled));
    EXPECT_EQ("false", property(ServiceProperty::Windowed));
    // Key 5 is the Locale (config.locale held "value 5"), so the text-key loop accounts for
    // exactly one dictionaryChanged. The Corporate write and the writes to unknown keys add none.
    EXPECT_EQ((Calls{"dictionaryChanged"}), callback.calls) << "only the one Locale write";
}

TEST_F(ServiceFrontEndTest, BuiltInTextsBeforeAnyDictionaryArrives) {
    // With no dictionary set, translate answers from built-in texts, and a Locale write already
    // switches those to German.
    EXPECT_STREQ("Internal error", frontEnd.translate("InternalErrorTitle"));
    frontEnd.setProperty(ServiceProperty::Locale, "de_DE");
    EXPECT_STREQ("Interner Fehler", frontEnd.translate("InternalErrorTitle"));
}

TEST_F(ServiceFrontEndTest, LocaleSelectsTheLanguageAndReportsOnceBeforeReturning) {
    const char* key = "Results_NA";
    // An empty dictionary still produces the report on a Locale write; LogCapture collects the
    // warning that the write logs.
    frontEnd.setDictionary(std::make_shared<Dictionary>());
    {
        LogCapture log;
        frontEnd.setProperty(ServiceProperty::Locale, "de_DE");
        EXPECT_EQ((Calls{"dictionaryChanged"}), callback.calls);
        EXPECT_EQ((std::vector<std::string>{"[WARN ]: Empty dictionary"}), log.lines());
    }
    // An untranslated key comes back as the very pointer passed in; EXPECT_EQ here compares the
    // char pointers themselves, not the text.
    EXPECT_EQ(key, frontEnd.translate(key));

    auto dictionary = std::make_shared<Dictionary>();
    dictionary->loadFromResources();
    frontEnd.setDictionary(dictionary);
    callback.calls.clear();
    // A report is made on every Locale write, even one repeating the current locale or naming one
    // that does not exist.
    for (const char* locale : {"de_DE", "no such locale"}) {
        frontEnd.setProperty(ServiceProperty::Locale, locale);
        EXPECT_EQ((Calls{"dictionaryChanged"}), callback.calls) << locale;
        callback.calls.clear();
    }
    // After "no such locale", translations come back in English.
    EXPECT_STREQ("N/A", frontEnd.translate(key));
    frontEnd.setProperty(ServiceProperty::Locale, "de_DE");
    EXPECT_STREQ("k. A.", frontEnd.translate(key));
    // The Locale key answers the last value written, "de_DE".
    EXPECT_EQ("de_DE", property(ServiceProperty::Locale));

    const char* missing = "NoSuchKey";
    EXPECT_EQ(missing, frontEnd.translate(missing));
}

TEST_F(ServiceFrontEndTest, ClosuresRunOnlyInProcessEventsInTheOrderQueued) {
    Calls ran;
    // All closures are queued from another thread. The second one queues a third closure while it
    // runs.
    std::thread worker([&] {
        frontEnd.dispatchToUi([&] { ran.push_back("first"); });
        frontEnd.dispatchToUi([&] {
            ran.push_back("second");
            frontEnd.dispatchToUi([&] { ran.push_back("queued while running"); });
        });
    });
    worker.join();
    // Nothing ran on the worker thread; each of the two dispatchToUi calls made there added one
    // wake-up.
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(2, callback.wakeUps.load());

    frontEnd.processEvents();
    EXPECT_EQ((Calls{"first", "second", "queued while running"}), ran);
    // The closure queued during processEvents ran in that same call, after "second", and its
    // dispatch added the third wake-up.
    EXPECT_EQ(3, callback.wakeUps.load());
    frontEnd.processEvents();
    // The queue is empty afterwards, so a second processEvents runs nothing again.
    EXPECT_EQ(3u, ran.size());
}

}  // namespace
