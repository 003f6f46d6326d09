#pragma once

// The embedded resource trees live in a static library, whose own static
// initialisers the linker would drop; the program, the tools and the tests
// register them by hand before anything reads ":/".
void registerLocalizationResources();
// The message-box style sheet and the pictures, with the widgets' extra
// pictures (device types, the empty duel indicator).
void registerImageResources();
// Both of the above.
void registerUiResources();
