/*
 * Checks the progress tracker's arithmetic: the share of all bytes done, done transfer bytes
 * scaled by that share, and each file's own fraction.
 */
#include "progresstracker.h"
#include "indexitem.h"

#include <gtest/gtest.h>

namespace {

using replo::detail::ProgressTracker;

TEST(ProgressTracker, FractionFollowsDoneBytes) {
    ProgressTracker tracker;
    // setTotals takes the file count, total bytes, transfer bytes and bytes already up to date.
    // Here 250 of 1000 is 0.25, and 400 * 0.25 = 100 transfer bytes.
    tracker.setTotals(3, 1000, 400, 0);
    tracker.addBytes(250);
    replo::SyncProgress p = tracker.snapshot();
    EXPECT_EQ(p.fileCount, 3);
    EXPECT_EQ(p.doneBytes, 250);
    EXPECT_FLOAT_EQ(p.fraction, 0.25f);
    EXPECT_EQ(p.doneTransferBytes, 100);

    tracker.addBytes(750);
    p = tracker.snapshot();
    EXPECT_FLOAT_EQ(p.fraction, 1.0f);
    EXPECT_EQ(p.doneTransferBytes, 400);
}

TEST(ProgressTracker, StartsFromTheBytesAlreadyUpToDate) {
    ProgressTracker tracker;
    // The 600 up-to-date bytes count as done: (600 + 100) / 1000 = 0.7, and transfer bytes are 0.7
    // * 500 = 350.
    tracker.setTotals(1, 1000, 500, 600);
    tracker.addBytes(100);
    EXPECT_FLOAT_EQ(tracker.snapshot().fraction, 0.7f);
    EXPECT_EQ(tracker.snapshot().doneTransferBytes, 350);
}

TEST(ProgressTracker, NoTotalLeavesFractionAtZeroAndTransferAlone) {
    ProgressTracker tracker;
    // The first add gives 500 / 1000 * 400 = 200 transfer bytes. With a zero total, the fraction
    // stays 0 and that transfer figure is kept. The second setTotals restarts done bytes, so only
    // the last 100 count.
    tracker.setTotals(0, 1000, 400, 0);
    tracker.addBytes(500);
    tracker.setTotals(0, 0, 400, 0);
    tracker.addBytes(100);
    const replo::SyncProgress p = tracker.snapshot();
    EXPECT_EQ(p.fraction, 0.0f);
    EXPECT_EQ(p.doneTransferBytes, 200);
    EXPECT_EQ(p.doneBytes, 100);
}

TEST(ProgressTracker, BeginFileAndResetTrackTheCurrentFile) {
    ProgressTracker tracker;
    tracker.beginFile(2, "/srv/sync/a.bin", 200);
    tracker.addBytes(50);
    replo::SyncProgress p = tracker.snapshot();
    EXPECT_EQ(p.currentFile, "/srv/sync/a.bin");
    EXPECT_EQ(p.fileIndex, 2);
    EXPECT_EQ(p.fileBytes, 200);
    EXPECT_EQ(p.fileDoneBytes, 50);
    EXPECT_FLOAT_EQ(p.fileFraction, 0.25f);

    // A zero-byte file gives a file fraction of 0 rather than a division by zero.
    tracker.beginFile(3, "/srv/sync/b.bin", 0);
    tracker.addBytes(10);
    EXPECT_EQ(tracker.snapshot().fileFraction, 0.0f);

    tracker.reset();
    p = tracker.snapshot();
    EXPECT_EQ(p.currentFile, "");
    EXPECT_EQ(p.doneBytes, 0);
    EXPECT_EQ(p.fileIndex, 0);
    EXPECT_EQ(p.fraction, 0.0f);
}

}  // namespace
