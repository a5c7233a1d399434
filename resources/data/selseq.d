  0   0      Hanko      Start
  1   3     Course   Windward
  0   4     Course    Leeward
  1   3     Course   Windward
