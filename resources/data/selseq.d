  1   2     Course   Windward
  0   3     Course    Leeward
  1   2     Course   Windward
