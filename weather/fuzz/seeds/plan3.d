0
1240615 1200 10 18
200 05 10

1
1200 10 0

1 1
1200 1.5 90
windfile=/wx/hanko_w.cgf
currfile=/wx/hanko_c.cgf
routetofinish=1
