* Every segment compensates with weight 0.8, the outer ones with 0.5.
ARC-ADJUSTMENT,0.9
ARC-ADJUSTSINE,0.5
WAVEBOARD,LONG
  ARC-MODE,SHORTWAVE-THEORY-3D
  :,0.8
  1:10,0.5
  491:,0.5
END:WAVEBOARD
