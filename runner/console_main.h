#pragma once

// The one entry libApp exports: the whole desktop runner, from the
// application object to the end of its event loop.

class QApplication;

extern "C" {

//! Called once the application object exists, before anything of the
//! console is made (a start-up probe installs its event filters here).
typedef void (*QuorvineStartHook)(QApplication &application);

//! Runs the console as the desktop runner: makes the application object,
//! its names and translations, reads the compiled configuration, makes the
//! runner's host with the system keychain, starts the console and runs the
//! event loop. `hook` may be null. Answers the exit status: 1, with the
//! reason on standard error, when the console cannot start.
int quorvine_console_main(int argc, char **argv, QuorvineStartHook hook);
}
