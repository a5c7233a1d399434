Start
   1 Committee  CB   5045.5000N  00118.2500W
   2 Pin        PN   5045.6000N  00118.4000W

Course
   3 Windward   WW   5048.5000N  00118.3000W
   4 Leeward    LW   5046.0000N  00118.3500W

=======
IMPORTANT: do NOT REMOVE above line of ='s

