* Reflection compensation of the flap: short-wave theory, the outer segments
* with a lower weight.
ARC-ADJUSTMENT, 0.9
ARC-ADJUSTSINE, 0.5
WaveBoard, Flap
  Arc-Mode, ShortWave-Theory-2D
  :, 0.8
  1:2, 0
  19:, 0.5
End:WaveBoard
