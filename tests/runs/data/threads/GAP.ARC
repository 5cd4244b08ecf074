* Reflection compensation of the flap of ARC_FLAP.POS by short-wave theory with the angle term:
* none at segments 1 to 4, then compensated segments with a gap of two without compensation.
ARC-ADJUSTMENT,0.9
ARC-ADJUSTSINE,0.5
WAVEBOARD,FLAP
  ARC-MODE,SHORTWAVE-THEORY-3D
  :,0.8
  1:4,0
  9:10,0
  15:,0.5
END:WAVEBOARD
