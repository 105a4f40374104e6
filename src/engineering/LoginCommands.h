// The Options menu's "&Log In" / "&Log Off" and "&Change Password" commands, and the hook
// through which the main window's pages show the login.
#pragma once

class Form2;

// "&Log In": shows the login dialog modally; "&Log Off": the item reads "&Log In" again and
// "&Change Password" is disabled, bRestricted is left as it is; any other caption: nothing.
void mnuLogIn_Click();
// Shows the change-password dialog modally.
void mnuChangePassword_Click();

// Connects the two menu items to the commands above and sets the main window's showLogin.
void connectLoginHandlers(Form2& form);
