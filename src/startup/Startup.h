// Start-up and shut-down: Main shows the splash and the main window; the main window's
// load handler brings every part of the program into its working state; the unload
// handler runs when the window is closed.
#pragma once

// Shows the About box as splash, lets it paint, then loads and shows the main window.
void Main();

// The main window's load handler.
void Form_Load();

// The main window's unload handler.
void Form_Unload();

class Form2;
// Connects every feature's handlers to the main window's controls (the first thing the
// load handler does).
void connectHandlers(Form2& form);
