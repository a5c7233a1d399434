[variables]
  0  Heel       HEL 0 1 1
  1  BoatSpeed  BSP 2 1 0
  2  AWA        AWA 0 1 1
  3  AWS        AWS 1 1 0
  4  Leeway     LEE 1 0 1
  5  CTW        CTW 0 0 2
  6  Heading    HDG 0 1 2
  7  TWD        TWD 0 1 2
  8  TWA        TWA 0 1 1
  9  TWS        TWS 1 1 0
 10  GroundWD   GWD 0 1 2
 11  GroundWS   GWS 1 1 0
 12  InstTWS    ITS 1 0 0
 13  InstTWA    ITA 0 0 1
 14  InstTWD    ITD 0 0 2
 15  WindShear  SHR 0 0 1
 16  VMG        VMG 2 1 0
 17  SOG        SOG 2 1 0
 18  COG        COG 0 1 2
 19  VMGWpt     VMW 2 1 0
 20  TargetBSP  TBS 2 1 0
 21  BestCourse BCS 0 1 2
 22  TargetVMG  TVS 2 1 0
 23  TargetPct  TV% 0 1 0
 24  TargetTWA  TTA 0 1 1
 25  PerfPolar  PPS 2 1 0
 26  PerfPct    PP% 0 1 0
 27  NavPolar   NPS 2 1 0
 28  NavPct     NP% 0 1 0
 29  BrgWpt     BTW 0 1 2
 30  RngWpt     DTW 4 1 4
 31  TimeToMark TTM 0 1 3
 32  CurRateMan SET 1 0 0
 33  CurDirMan  DRF 0 0 2
 34  CurRateMea MCR 1 0 0
 35  CurDirMea  MCD 0 0 2
 36  TideRate   TDR 1 0 0
 37  TideDir    TDD 0 0 2
 38  SvrCurRate SCR 1 0 0
 39  SvrCurDir  SCD 0 0 2
 40  MOBBearing MOB 0 0 2
 41  MOBRange   MOR 4 0 4
 42  OBHeel     OHL 0 0 1
 43  OBSpeed    OBS 2 0 0
 44  OBCourse   OCS 0 0 2
 45  OBTWD      OWD 0 0 2
 46  OBTWA      OWA 0 0 1
 47  OBTWS      OWS 1 0 0
 48  HeelDiff   DHL 0 0 1
 49  SpeedDiff  DBS 2 0 0
 50  CourseDiff DCS 0 0 1
 51  TWDDiff    DWD 0 0 1
 52  TWADiff    DWA 0 0 1
 53  TWSDiff    DWS 1 0 0
 54  OBDistance ODM 0 0 0
 55  OBBearing  OBB 0 0 2
 56  OBAhead    OAH 0 0 0
 57  OBAbeam    OAB 0 0 0
 58  GainRate   GNR 1 0 0
 59  RateCourse GRC 1 0 0
 60  GainFwd    GFW 0 0 0
 61  GainSide   GSD 0 0 0
 62  HeelDamp   HLD 0 0 1
 63  DistTack1  DT1 2 0 4
 64  TimeTack1  TT1 0 0 3
 65  DistTack2  DT2 2 0 4
 66  TimeTack2  TT2 0 0 3
 67  GPSTime    GPT 0 0 3
 68  GPSSatAge  SAT 0 0 0
 69  GPSFixHDOP FIX 1 0 0
 70  PortGybeT  TPG 0 0 3
 71  PortTackT  TPT 0 0 3
 72  StbdGybeT  TSG 0 0 3
 73  StbdTackT  TST 0 0 3
 74  DistOnTack DOT 2 0 4
 75  TimeOnTack TOT 0 0 3
 76  BeatHdg1   BH1 0 0 2
 77  BeatHdg2   BH2 0 0 2
 78  RunHdg1    RH1 0 0 2
 79  RunHdg2    RH2 0 0 2
 80  BeatCOG1   BC1 0 0 2
 81  BeatCOG2   BC2 0 0 2
 82  RunCOG1    RC1 0 0 2
 83  RunCOG2    RC2 0 0 2
 84  DistToLine DTL 0 0 0
 85  TimeToLine TTL 0 0 3
 86  TargetAWA  TAW 0 1 1
 87  TimePort   TPE 0 0 3
 88  DistPort   DPE 0 0 0
 89  TimeStbd   TSE 0 0 3
 90  DistStbd   DSE 0 0 0
 91  TimeLinePT TLP 0 0 3
 92  DistLinePT DLP 0 0 0
 93  TimeLineST TLS 0 0 3
 94  DistLineST DLS 0 0 0
 95  BoatToLine BTL 0 0 0
 96  Countdown  CDN 0 0 3
 97  StbdUpCOG  SUC 0 0 2
 98  PortUpCOG  PUC 0 0 2
 99  LineWind   LWD 0 0 2
100  BiasDist   BSD 0 0 0
101  BiasAngle  BSA 0 0 1
102  AvgBSP     ABS 2 0 0
103  AvgTWS     ATS 1 0 0
104  AvgTWD     ATD 0 0 2
105  AvgHdg     AHD 0 0 2

[newvars]
GPSTime    67
GPSSatAge  68
GPSFixHDOP 69
PortGybeT  70
PortTackT  71
StbdGybeT  72
StbdTackT  73
DistOnTack 74
TimeOnTack 75
BeatHdg1   76
BeatHdg2   77
RunHdg1    78
RunHdg2    79
BeatCOG1   80
BeatCOG2   81
RunCOG1    82
RunCOG2    83
DistToLine 84
TimeToLine 85
TargetAWA  86

[Oracle]
TimePort   87
DistPort   88
TimeStbd   89
DistStbd   90
TimeLinePT 91
DistLinePT 92
TimeLineST 93
DistLineST 94
BoatToLine 95
Countdown  96
StbdUpCOG  97
PortUpCOG  98
LineWind   99
BiasDist   100
BiasAngle  101

[datalog]
 0  1    0   10
 1  6    0  360
 2  2 -180  180
 3  3    0   30
 4  0    0   30
 5 17    0   10
 6 18    0  360
 7 16    0   10
 8  7    0  360
 9  8 -180  180
10  9    0   30
11 26   50  120

[averages]
102 1
103 9
104 7
105 6

[nmea]
VHW 5 0 1
MWV 1 2 2
MWV 3 0 3
HDM 1 0 6
HDG 1 0 6
VTG 5 0 17
VTG 3 0 18

[USERVARIABLES]
62 0 heel.cal heel.fil
