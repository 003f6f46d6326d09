#pragma once

// Registers the tests' embedded resources: the eight localization files
// under ":/localization" and a small picture ":/probe_icon.png".
void initTestResources();
