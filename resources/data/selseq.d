  0   0      Hanko      Start
