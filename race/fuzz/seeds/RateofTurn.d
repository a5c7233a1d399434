boat speed (kn), rate of turn (deg/s)
0, 5
4, 12
8, 18
12, 20
