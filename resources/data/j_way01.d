Hanko
   1 Start      STA  5951.0000N  02324.0000E
   2 Committee  CB   5951.0500N  02323.9000E
   3 Pin        PN   5951.0500N  02324.1500E

Course
   4 Windward   WW   5949.5000N  02321.4500E
   5 Leeward    LW   5950.4000N  02324.3000E

=======
IMPORTANT: do NOT REMOVE above line of ='s

