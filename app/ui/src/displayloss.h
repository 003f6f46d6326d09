#pragma once

// The window program's one way out when its X display goes away: the server
// ended or crashed, the user logged out. Left to themselves, Qt's GUI thread
// calls exit() on seeing the broken connection and Xlib calls exit() in
// whichever thread touched the display last (a test rendering on its own
// thread); two threads then run the exit handlers at once, under a test
// still drawing, and the process dies by a signal. Instead the first thread
// to see the loss logs it and ends the process at once with status 1; any
// other thread that gets there waits for that end. Every result stored so
// far is committed; the running test is lost, as with a kill.

// Watches the QApplication's X connection, and takes over Xlib's handler of
// a broken connection for every display of the process. Call once the
// QApplication exists (Qt sets its own handler while it is made); does
// nothing on another platform than X.
void watchDisplayLoss();
// Call before the QApplication goes, with its connection.
void stopWatchingDisplayLoss();
// For the Qt message handler: Qt logs a broken connection before it ends
// the process itself, so a message is where the GUI thread can still be
// caught. Returns only when the display is still there.
void endIfDisplayLost();
