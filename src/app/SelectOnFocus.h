// Text boxes that select their whole text when they get the focus (and, where asked, when
// clicked), so typing replaces what was there.
#pragma once

class QLineEdit;

void selectAllOnFocus(QLineEdit* box);
void selectAllOnFocusAndClick(QLineEdit* box);
