#pragma once
// The headless runtime as the desktop program drives it. In order:
//
//   StartUp();                        // load every global object (user-interface thread)
//   StartWorkerThreads();             // laser, publishing, import, instruments
//   ProgramTicker().SetHooks({...});  // the windows' refreshes
//   ... every 200 ms: ProgramTicker().OnTick();
//   StopWorkerThreads();              // as the main frame is destroyed
//   ShutDown();                       // at exit, after the threads and the timer have stopped
//
// The tick and the hooks run on the user-interface thread; nothing here knows a window.

#include "PeriodicUpdate.h"
#include "StartUp.h"
#include "Ticker.h"
#include "WorkerThreads.h"

/// The program's tick: runs ProgramPeriodicUpdate() once per new second.
Ticker& ProgramTicker();
