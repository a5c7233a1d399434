.F race.log ON
.I99990000
Time,TWS,TWA
.I15
.T,.A9,.A8
.F marks.log
.I0100
.D .T .P
