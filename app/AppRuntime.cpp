/*
 * Holds the program's single ticker, which runs the periodic update.
 */
#include "AppRuntime.h"

Ticker& ProgramTicker() {
    static Ticker ticker([] { ProgramPeriodicUpdate().Run(); });
    return ticker;
}
