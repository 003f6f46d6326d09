#pragma once

class QPushButton;

// The close button of a panel's top bar and its invisible twin on the other
// side: 70 px wide, or as wide as a longer translation needs, both alike,
// so that the text is not cut and the title stays centred. Call it after
// setting the close button's text.
void fitBarButtons(QPushButton* closeButton, QPushButton* twin);
