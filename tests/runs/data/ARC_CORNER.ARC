* No board of the corner facility compensates reflections (corner reflection
* and reflection compensation do not go together).
WAVEBOARD,WEST
  ARC-MODE,NONE
  :,1
END:WAVEBOARD
