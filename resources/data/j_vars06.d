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
 62  Spare62    S62 1 0 0
 63  DistTack1  DT1 2 0 4
 64  TimeTack1  TT1 0 0 3
 65  DistTack2  DT2 2 0 4
 66  TimeTack2  TT2 0 0 3
 67  GPSTime    GPT 0 0 3
 68  GPSSats    SAT 0 0 0
 69  GPSFix     FIX 0 0 0
 70  LineBias   BIA 0 0 1
 71  DistLine   DTL 0 0 0
 72  TimeLine   TTL 0 0 3
 73  TimeBurn   BRN 0 0 3
 74  LayDist1   LD1 2 0 4
 75  LayDist2   LD2 2 0 4
 76  LayTime1   LT1 0 0 3
 77  LayTime2   LT2 0 0 3
 78  LayBrg1    LB1 0 0 2
 79  LayBrg2    LB2 0 0 2
 80  TgtHdg1    TH1 0 0 2
 81  TgtHdg2    TH2 0 0 2
 82  TgtSOG     TSG 2 0 0
 83  TgtCOG     TCG 0 0 2
 84  StartTime  STT 0 0 3
 85  StartDist  STD 0 0 0
 86  TargetAWA  TAW 0 1 1
 87  LineLength LNL 0 0 0
 88  LineBrg    LNB 0 0 2
 89  PinDist    PND 0 0 0
 90  BoatDist   BTD 0 0 0
 91  PinTime    PNT 0 0 3
 92  BoatTime   BTT 0 0 3
 93  LineSquare SQR 0 0 1
 94  PortLay    PLY 0 0 2
 95  StbdLay    SLY 0 0 2
 96  TimeToGun  GUN 0 0 3
 97  AccelTime  ACT 0 0 3
 98  TurnTime   TRN 0 0 3
 99  StartSpeed STS 2 0 0
100  DistToGo   DTG 0 0 0
101  LineAngle  LNA 0 0 1
102  AvgBSP     ABS 2 0 0
103  AvgTWS     ATS 1 0 0
104  AvgTWD     ATD 0 0 2
105  AvgHdg     AHD 0 0 2

[newvars]
GPSTime    67
GPSSats    68
GPSFix     69
LineBias   70
DistLine   71
TimeLine   72
TimeBurn   73
LayDist1   74
LayDist2   75
LayTime1   76
LayTime2   77
LayBrg1    78
LayBrg2    79
TgtHdg1    80
TgtHdg2    81
TgtSOG     82
TgtCOG     83
StartTime  84
StartDist  85
TargetAWA  86

[Oracle]
LineLength 87
LineBrg    88
PinDist    89
BoatDist   90
PinTime    91
BoatTime   92
LineSquare 93
PortLay    94
StbdLay    95
TimeToGun  96
AccelTime  97
TurnTime   98
StartSpeed 99
DistToGo   100
LineAngle  101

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
