 1.0000
Blue Moon  1.2500
Kestrel  0.9750
