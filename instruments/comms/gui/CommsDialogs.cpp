#include "CommsDialogs.h"

#include "InstrumentSimulator.h"
#include "OckamDialogs.h"
#include "PortSettingsDialog.h"
#include "SimHeadingDialog.h"

void InstallCommsDialogs() {
    static QtPortSettingsPrompt portPrompt;
    SetPortSettingsPrompt(&portPrompt);
    InstrumentSimulator::SetHeadingPrompt(&AskSimulatedHeading);
    InstallOckamDialogs();
}
