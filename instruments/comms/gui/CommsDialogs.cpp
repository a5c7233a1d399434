/*
 * Registers the Qt dialogs with the comms code through its setter hooks: the port-settings prompt,
 * the simulator's heading prompt, the Ockam dialogs and the local-address chooser.
 */
#include "CommsDialogs.h"

#include "InstrumentSimulator.h"
#include "LocalAddress.h"
#include "LocalAddressDialog.h"
#include "OckamDialogs.h"
#include "PortSettingsDialog.h"
#include "SimHeadingDialog.h"

void InstallLocalAddressChooser() {
    // The dialog runs on the user-interface thread whichever thread's socket asks.
    SetLocalAddressChooser([](const std::vector<LocalAddressCandidate>& candidates) {
        return ChooseLocalAddress(nullptr, candidates);
    });
}

void InstallCommsDialogs() {
    // Static, so the prompt whose address is handed over outlives this call.
    static QtPortSettingsPrompt portPrompt;
    SetPortSettingsPrompt(&portPrompt);
    InstrumentSimulator::SetHeadingPrompt(&AskSimulatedHeading);
    InstallOckamDialogs();
    InstallLocalAddressChooser();
}
