#pragma once

class QLabel;
class QWidget;

// Labels show texts from outside the program: the server (device names,
// restriction reasons), the synchronised dictionary, the engines and the
// user. Shown as plain text, such a text can never turn into markup: no
// colours, sizes, pictures or links that its sender chose.
void showPlainText(QLabel* label);
// Every label under root, the ones made later excepted.
void showPlainText(QWidget* root);
