// Window helpers shared by the main window and the dialogs: centring a window on the
// screen and selecting the whole text of an entry box.
#pragma once

class QLineEdit;
class QWidget;

// Centres the window on its screen: Left = screen width / 2 - window width / 2 and
// Top = screen height / 2 - window height / 2, worked out in twips. The window keeps its
// size; one larger than the screen gets a negative Left or Top. A window not shown yet has
// its inside centred, so the frame the platform adds on showing it stays centred too.
void CenterForm(QWidget& form);

// Selects the whole text of the box (start 0, length of the text), so typing replaces it.
// An empty box ends with nothing selected and the caret at 0.
void SelectAllText(QLineEdit& box);
