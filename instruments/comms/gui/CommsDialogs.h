#pragma once
// The communications dialogs on the program's side: installs the Qt questions that the ports
// and the simulator ask through their hooks.

/// Installs the "Select Local IP Address..." dialog as the UDP sockets' local-address chooser;
/// asked from any thread, it runs on the user-interface thread.
void InstallLocalAddressChooser();

/// Installs the Communications dialog as the serial ports' settings prompt, the Change
/// Simulated Heading dialog as the simulator's heading prompt and the Ockam Instruments dialog as
/// the Ockam driver's control dialog, and the local-address chooser. Call once at start-up, after
/// the application object exists.
void InstallCommsDialogs();
