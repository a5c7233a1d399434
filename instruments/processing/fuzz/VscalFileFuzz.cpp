// Fuzz target: the boat-speed calibration runs "vscal.d" (452 bytes: status word, set distance,
// five 88-byte run records) read as the calibration dialog opens, every run selected in turn, the
// current model chosen and the factors computed, a second of a run in progress ticked, then the
// file written back and read again.

#include "BoatSpeedCalibration.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzFile("vscal.d", data, size);
    BoatSpeedCalibration calibration;
    for (int i = 0; i < calibration.RunCount(); ++i) {
        calibration.Run(i);
        calibration.ToggleSelection(i);
        calibration.ChooseCurrentModel();
        for (int model : {0, 1, 2}) {
            calibration.ChooseModel(model);
            calibration.Compute();
            calibration.FactorText();
        }
    }
    calibration.ChooseDistanceSource(BoatSpeedCalibration::kGpsDistance);
    calibration.Compute();
    calibration.FactorText();
    if (calibration.InProgress()) calibration.Tick();
    calibration.SetDistance(1.5);  // written back
    BoatSpeedCalibration again;
    again.Selection();
    return 0;
}
