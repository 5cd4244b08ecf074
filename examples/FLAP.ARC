* Reflection compensation of the example: the flap absorbs the waves that come
* back to it by long-wave theory, every segment with its full weight.
*
ARC-ADJUSTMENT,1.0
*
WAVEBOARD,FLAP
  ARC-MODE,LONGWAVE-THEORY-2D
  :,1.0
END:WAVEBOARD
