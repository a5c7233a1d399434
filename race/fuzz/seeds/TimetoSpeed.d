true wind angle, seconds to 95% of target speed
40, 14
90, 10
150, 8
180, 9
