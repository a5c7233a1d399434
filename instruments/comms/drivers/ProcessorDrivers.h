#pragma once
// The instrument processors' drivers as the instrument-system manager builds them by type.

/// Hands the drivers' maker to the instrument-system manager: from then on a manager of type 1
/// (B&G Hercules), 3 (Ockam) or 7 (KRX) runs that processor's driver. The program does this
/// before it builds its first manager; calling it again changes nothing.
void InstallProcessorDrivers();
