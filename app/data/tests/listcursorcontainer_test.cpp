#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <list>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "cursortestsupport.h"
#include "language.h"
#include "listcursorcontainer.h"
#include "session.h"

using datatest::RecordingCallback;
using datatest::stringAt;

namespace {

// The GUI side of the hand-over: posted updates wait here until the test's
// main thread, playing the GUI thread, drains them.
class GuiQueue : public CursorUpdateCallback {
public:
    void postUpdate(const std::function<void()>& update) override {
        std::lock_guard<std::mutex> lock(mutex);
        queue.push_back(update);
    }

    // Runs every waiting update in order on the calling thread and destroys
    // it there; returns how many ran.
    int drain() {
        int count = 0;
        for (;;) {
            std::function<void()> update;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (queue.empty()) {
                    return count;
                }
                update = std::move(queue.front());
                queue.pop_front();
            }
            update();
            ++count;
        }
    }

private:
    std::mutex mutex;
    std::deque<std::function<void()>> queue;
};

// The data owner's thread: runs posted tasks one at a time, in order.
class Worker {
public:
    Worker() : thread([this] { run(); }) {}
    ~Worker() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        thread.join();
    }

    template <typename F>
    auto post(F task) -> std::future<decltype(task())> {
        auto packaged = std::make_shared<std::packaged_task<decltype(task())()>>(std::move(task));
        auto result = packaged->get_future();
        {
            std::lock_guard<std::mutex> lock(mutex);
            tasks.push_back([packaged] { (*packaged)(); });
        }
        wake.notify_all();
        return result;
    }

    std::thread::id id() const { return thread.get_id(); }

private:
    void run() {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [this] { return stopping || !tasks.empty(); });
                if (tasks.empty()) {
                    return;
                }
                task = std::move(tasks.front());
                tasks.pop_front();
            }
            task();
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> tasks;
    bool stopping = false;
    std::thread thread;
};

using LanguageCursor = ListCursor<Language>;

// One worker thread owning a Language container and the list its queries
// read; the test body is the GUI thread. Members touched only by worker tasks
// are marked so.
class ContainerTest : public ::testing::Test {
protected:
    // A cursor made on the GUI thread as the service makes it.
    std::shared_ptr<LanguageCursor> newCursor(CursorCallback* callback = nullptr) {
        auto cursor = std::make_shared<LanguageCursor>();
        cursor->self = cursor;
        cursor->setCallback(callback);
        return cursor;
    }

    // Sets a query reading the worker's language list and registers the
    // cursor, on the worker; waits until that is done.
    void registerOnWorker(const std::shared_ptr<LanguageCursor>& cursor) {
        // The task lets go of the cursor before it reports completion, so
        // that only the container and the posted update refer to it then.
        worker
            .post([this, target = cursor]() mutable {
                target->query = [this] { return queryLanguages(); };
                container.registerCursor(target);
                target.reset();
            })
            .get();
    }

    void setLanguagesAndUpdate(std::vector<Language> next) {
        worker
            .post([this, next] {
                languages = next;
                container.updateCursors();
            })
            .get();
    }

    int queryCountOnWorker() {
        return worker.post([this] { return queries; }).get();
    }

    std::vector<Language> queryLanguages() {
        EXPECT_EQ(std::this_thread::get_id(), worker.id()) << "queries run on the container's thread";
        ++queries;
        return languages;
    }

    static std::vector<Language> rowsOf(Cursor& cursor) {
        std::vector<Language> rows;
        for (int row = 0; row < cursor.getCount(); ++row) {
            cursor.moveToPosition(row);
            rows.push_back(stringAt(cursor, 0));
        }
        return rows;
    }

    GuiQueue gui;
    // Worker-side state.
    ListCursorContainer<Language> container{&gui};
    std::vector<Language> languages;
    int queries = 0;
    // Declared last so that its thread is joined before the state it uses goes.
    Worker worker;
};

TEST_F(ContainerTest, StaleContainerRecordsCursorsAndFillsThemOnUpdate) {
    EXPECT_TRUE(worker.post([this] { return container.isStale(); }).get()) << "stale from construction";
    setLanguagesAndUpdate({"de", "en"});
    EXPECT_FALSE(worker.post([this] { return container.isStale(); }).get());
    EXPECT_EQ(gui.drain(), 0) << "an update without cursors only clears the flag";
    worker.post([this] { container.invalidate(); }).get();

    RecordingCallback callback;
    auto cursor = newCursor(&callback);

    registerOnWorker(cursor);
    EXPECT_EQ(queryCountOnWorker(), 0);
    EXPECT_EQ(gui.drain(), 0);
    EXPECT_EQ(cursor->getCount(), 0);

    setLanguagesAndUpdate({"de", "en", "ja"});
    EXPECT_FALSE(worker.post([this] { return container.isStale(); }).get());
    EXPECT_EQ(gui.drain(), 1);
    EXPECT_EQ(rowsOf(*cursor), (std::vector<Language>{"de", "en", "ja"}));
    EXPECT_EQ(callback.events, (std::vector<std::string>{"aboutToReset", "reset"}));
    cursor->setCallback(nullptr);
    cursor->close();
}

TEST_F(ContainerTest, ChangeWhenTheCountStaysResetWhenItMoves) {
    RecordingCallback callback;
    auto cursor = newCursor(&callback);
    setLanguagesAndUpdate({});
    registerOnWorker(cursor);
    EXPECT_EQ(gui.drain(), 1);
    EXPECT_EQ(callback.events, (std::vector<std::string>{"aboutToChange 0 -1", "changed 0 -1"}));

    struct Step {
        std::vector<Language> rows;
        std::vector<std::string> events;
    };
    const std::vector<Step> steps = {
        {{"de", "en", "ja"}, {"aboutToReset", "reset"}},
        {{"de", "en", "ja"}, {"aboutToChange 0 2", "changed 0 2"}},
        {{"ru", "zh", "pt-BR"}, {"aboutToChange 0 2", "changed 0 2"}},
        {{"ru", "zh", "pt-BR", "zh-TW"}, {"aboutToReset", "reset"}},
        {{"ru"}, {"aboutToReset", "reset"}},
        {{}, {"aboutToReset", "reset"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.rows.size());
        callback.events.clear();
        setLanguagesAndUpdate(step.rows);
        EXPECT_EQ(gui.drain(), 1);
        EXPECT_EQ(callback.events, step.events);
        EXPECT_EQ(rowsOf(*cursor), step.rows);
    }
    cursor->setCallback(nullptr);
    cursor->close();
}

TEST_F(ContainerTest, CursorClosedWhileAnUpdateIsPendingStillReceivesIt) {
    // The user interface keeps its callback set here; the update still
    // notifies it and the observer can read the new rows.
    class ReadingCallback : public RecordingCallback {
    public:
        void cursorReset() override {
            RecordingCallback::cursorReset();
            seen = ContainerTest::rowsOf(*observed);
        }
        Cursor* observed = nullptr;
        std::vector<Language> seen;
    } callback;

    setLanguagesAndUpdate({"de", "en"});
    auto cursor = newCursor(&callback);
    callback.observed = cursor.get();
    std::weak_ptr<LanguageCursor> watch = cursor;
    registerOnWorker(cursor);

    Cursor* raw = cursor.get();
    cursor.reset();
    raw->close();
    EXPECT_FALSE(watch.expired()) << "the pending update holds the cursor";

    EXPECT_EQ(gui.drain(), 1);
    EXPECT_EQ(callback.events, (std::vector<std::string>{"aboutToReset", "reset"}));
    EXPECT_EQ(callback.seen, (std::vector<Language>{"de", "en"}));
    EXPECT_TRUE(watch.expired()) << "destroyed together with the update";

    // The expired cursor is never queried again and nothing is posted.
    const int before = queryCountOnWorker();
    setLanguagesAndUpdate({"ja"});
    EXPECT_EQ(queryCountOnWorker(), before);
    EXPECT_EQ(gui.drain(), 0);
}

TEST_F(ContainerTest, ClosedCursorWithClearedCallbackTakesPendingUpdatesSilently) {
    RecordingCallback callback;
    setLanguagesAndUpdate({"de"});
    auto cursor = newCursor(&callback);
    std::weak_ptr<LanguageCursor> watch = cursor;
    registerOnWorker(cursor);
    setLanguagesAndUpdate({"de", "en"});

    cursor->setCallback(nullptr);
    Cursor* raw = cursor.get();
    cursor.reset();
    raw->close();

    // Registration and refresh posted one update each; both still run.
    EXPECT_EQ(gui.drain(), 2);
    EXPECT_TRUE(callback.events.empty());
    EXPECT_TRUE(watch.expired());
}

TEST_F(ContainerTest, QueryThatThrowsEndsTheWalk) {
    setLanguagesAndUpdate({"de"});
    worker.post([this] { container.invalidate(); }).get();

    // Worker-side: which cursors ran their query and whether the third fails.
    auto calls = std::make_shared<std::vector<int>>(5, 0);
    auto failing = std::make_shared<bool>(true);
    std::vector<std::shared_ptr<LanguageCursor>> cursors;
    for (int i = 0; i < 5; ++i) {
        auto cursor = newCursor();
        cursors.push_back(cursor);
        worker
            .post([this, cursor, calls, failing, i] {
                cursor->query = [this, calls, failing, i] {
                    ++(*calls)[i];
                    if (i == 2 && *failing) {
                        throw std::runtime_error("query failed");
                    }
                    return languages;
                };
                container.registerCursor(cursor);
            })
            .get();
    }

    auto update = worker.post([this] { container.updateCursors(); });
    EXPECT_THROW(update.get(), std::runtime_error);
    EXPECT_EQ(worker.post([calls] { return *calls; }).get(), (std::vector<int>{1, 1, 1, 0, 0}));
    EXPECT_FALSE(worker.post([this] { return container.isStale(); }).get());
    EXPECT_EQ(gui.drain(), 2);
    std::vector<int> counts;
    for (auto& cursor : cursors) {
        counts.push_back(cursor->getCount());
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 0, 0, 0}));

    // Every cursor stayed registered: once the query works, all are filled.
    worker.post([failing] { *failing = false; }).get();
    setLanguagesAndUpdate({"de", "en"});
    EXPECT_EQ(gui.drain(), 5);
    for (auto& cursor : cursors) {
        EXPECT_EQ(rowsOf(*cursor), (std::vector<Language>{"de", "en"}));
        cursor->close();
    }
}

TEST_F(ContainerTest, RegistrationPassesQueryFailuresOnButKeepsTheCursor) {
    setLanguagesAndUpdate({"de"});
    auto failing = std::make_shared<bool>(true);
    auto cursor = newCursor();
    auto registered = worker.post([this, cursor, failing] {
        cursor->query = [this, failing] {
            if (*failing) {
                throw std::runtime_error("no data yet");
            }
            return languages;
        };
        container.registerCursor(cursor);
    });
    EXPECT_THROW(registered.get(), std::runtime_error);

    auto empty = newCursor();
    EXPECT_THROW(worker.post([this, empty] { container.registerCursor(empty); }).get(),
                 std::bad_function_call);
    EXPECT_EQ(gui.drain(), 0);

    // Both stay registered: the next update fills the first cursor, then
    // fails on the second.
    worker.post([failing] { *failing = false; }).get();
    auto update = worker.post([this] { container.updateCursors(); });
    EXPECT_THROW(update.get(), std::bad_function_call);
    EXPECT_EQ(gui.drain(), 1);
    EXPECT_EQ(rowsOf(*cursor), std::vector<Language>{"de"});
    cursor->close();
    empty->close();
}

TEST_F(ContainerTest, CursorRegisteredTwiceIsRefreshedTwice) {
    RecordingCallback callback;
    auto cursor = newCursor(&callback);
    setLanguagesAndUpdate({"de"});
    registerOnWorker(cursor);
    registerOnWorker(cursor);
    EXPECT_EQ(gui.drain(), 2);
    const int before = queryCountOnWorker();
    setLanguagesAndUpdate({"en"});
    EXPECT_EQ(queryCountOnWorker(), before + 2);
    EXPECT_EQ(gui.drain(), 2);
    EXPECT_EQ(rowsOf(*cursor), std::vector<Language>{"en"});
    cursor->setCallback(nullptr);
    cursor->close();
}

TEST_F(ContainerTest, WithoutDispatcherQueriesRunAndNothingIsPosted) {
    auto cursor = newCursor();
    worker.post([this] { container.setDispatcher(nullptr); }).get();
    setLanguagesAndUpdate({"de"});
    registerOnWorker(cursor);
    setLanguagesAndUpdate({"en"});
    EXPECT_EQ(queryCountOnWorker(), 2);
    EXPECT_EQ(gui.drain(), 0);
    EXPECT_EQ(cursor->getCount(), 0);

    worker.post([this] { container.setDispatcher(&gui); }).get();
    setLanguagesAndUpdate({"ja"});
    EXPECT_EQ(gui.drain(), 1);
    EXPECT_EQ(rowsOf(*cursor), std::vector<Language>{"ja"});
    cursor->close();
}

// Checks that every notification pair is well formed and reads the rows at
// the moment they arrive, as an item model would.
class ModelCallback : public CursorCallback {
public:
    explicit ModelCallback(Cursor& observed) : cursor(observed) {}
    void cursorAboutToChange(int first, int last) override {
        EXPECT_FALSE(open);
        EXPECT_EQ(first, 0);
        EXPECT_EQ(last, cursor.getCount() - 1);
        open = true;
    }
    void cursorChanged(int, int) override { close(); }
    void cursorAboutToReset() override {
        EXPECT_FALSE(open);
        open = true;
    }
    void cursorReset() override { close(); }

    int notifications = 0;

private:
    void close() {
        EXPECT_TRUE(open);
        open = false;
        ++notifications;
        for (int row = 0; row < cursor.getCount(); ++row) {
            cursor.moveToPosition(row);
            EXPECT_EQ(cursor.getLong(0), cursor.getCount()) << "a row of one snapshot";
            stringAt(cursor, 1);
        }
    }

    Cursor& cursor;
    bool open = false;
};

// The worker keeps refilling while the GUI thread drains, reads, opens and
// closes cursors at the same time; at the end every open cursor shows the
// last snapshot and every closed one is gone.
TEST(ContainerThreadsTest, WorkerRefillsWhileTheGuiDrains) {
    GuiQueue gui;
    ListCursorContainer<Session> container(&gui);  // worker-side
    int version = 0;                               // worker-side

    // Session rows whose count and ids follow the version, so refreshes
    // alternate between changes and resets.
    auto query = [&version] {
        const int count = version % 4;
        std::vector<Session> rows(static_cast<size_t>(count));
        for (Session& row : rows) {
            row.setId(count);
            row.setConfigurationName("v" + std::to_string(version));
        }
        return rows;
    };
    Worker worker;

    // Callbacks outlive every cursor: one left set on a closed cursor is still
    // called by the updates pending for it.
    std::list<ModelCallback> callbacks;
    struct Open {
        std::shared_ptr<ListCursor<Session>> cursor;
        const ModelCallback* callback;
    };
    std::list<Open> open;
    std::vector<std::weak_ptr<ListCursor<Session>>> closed;

    for (int round = 0; round < 300; ++round) {
        if (round % 7 == 0) {
            auto cursor = std::make_shared<ListCursor<Session>>();
            cursor->self = cursor;
            callbacks.emplace_back(*cursor);
            cursor->setCallback(&callbacks.back());
            worker.post([&container, &query, cursor] {
                cursor->query = query;
                container.registerCursor(cursor);
            });
            open.push_back(Open{cursor, &callbacks.back()});
        }
        worker.post([&container, &version] {
            ++version;
            container.updateCursors();
        });
        gui.drain();
        if (round % 11 == 5 && open.size() > 1) {
            std::shared_ptr<ListCursor<Session>> victim = std::move(open.front().cursor);
            open.pop_front();
            if (round % 2 == 0) {
                victim->setCallback(nullptr);
            }
            closed.push_back(victim);
            Cursor* raw = victim.get();
            victim.reset();
            raw->close();
        }
    }

    const int last = worker
                         .post([&container, &version] {
                             container.updateCursors();
                             return version;
                         })
                         .get();
    gui.drain();

    for (Open& entry : open) {
        EXPECT_GT(entry.callback->notifications, 0);
        auto& cursor = entry.cursor;
        ASSERT_EQ(cursor->getCount(), last % 4);
        for (int row = 0; row < cursor->getCount(); ++row) {
            cursor->moveToPosition(row);
            EXPECT_EQ(stringAt(*cursor, 2), "v" + std::to_string(last));
        }
        cursor->setCallback(nullptr);
        cursor->close();
    }
    for (auto& watch : closed) {
        EXPECT_TRUE(watch.expired());
    }
}

}  // namespace
