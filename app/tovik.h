// The main module's start-up and shutdown sequences, around the loop.
#pragma once

// Module start-up, then the application's start-up: the application object
// and the modules, the main window created hidden, the application window hidden.
// Raises what the main window's creation raised.
void ProgramStartUp();
// Exit clean-up (the main window with its components) and module shut-down.
void ProgramShutDown();
