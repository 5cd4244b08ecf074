* The first segments do not compensate; the others with weights that differ.
ARC-ADJUSTMENT,0.9
ARC-ADJUSTSINE,0.5
WAVEBOARD,SMALL
  ARC-MODE,SHORTWAVE-THEORY-3D
  :,0.8
  1:4,0
  20:,0.5
END:WAVEBOARD
