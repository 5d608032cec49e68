// The start-up steps of the window program, as main runs them and as the tests start it.
//
// StartProgram sets the application's title and creates the forms in their order: Form1, the
// converter window, which becomes the main window, then Info, whose Show the converter window's
// "&Info" is; both stay hidden. RunProgram
// does that, then Run (the main window shown and activated, the event loop), all inside the
// error guard: an error of any step is shown in the error box and skips the steps after it.
// It then runs the exit sequence and returns the exit status (0, or 1 after File > "&Esci").
#pragma once

namespace pavik {

class TApplication;

void StartProgram(TApplication& application);
int RunProgram(TApplication& application);

}  // namespace pavik
