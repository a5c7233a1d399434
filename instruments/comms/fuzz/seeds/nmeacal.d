1.000 Port boatspeed
0.900 Stbd boatspeed
  2.5 App wind angle
   30 Heel maximum
