#pragma once

class QApplication;

// The one application object of the test process, made on first use.
QApplication& application();
