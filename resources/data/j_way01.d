Hanko
   1 Start      STA  5951.000N  02324.000E

=======
IMPORTANT: do NOT REMOVE above line of ='s

