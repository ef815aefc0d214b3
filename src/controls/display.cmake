# The waveform display, the overview with its frame and the time scale. Their arithmetic (view
# geometry, peak cache, peak files, file reading, scale layout) sits in widget-free files.
list(APPEND ARL_CONTROLS_SOURCES
  display/DisplayMath.h display/DisplayMath.cpp
  display/PeakCache.h display/PeakCache.cpp display/PeakKernels.h
  display/WaveSource.h display/WaveSource.cpp
  display/PeakFile.h display/PeakFile.cpp display/PeakSpool.h display/PeakSpool.cpp
  display/Raster.h display/Raster.cpp
  display/ScaleMath.h display/ScaleMath.cpp
  display/PeakLoader.h display/PeakLoader.cpp
  display/WaveDisplay.h display/WaveDisplay.cpp display/WaveDisplayPaint.cpp display/WaveDisplayInput.cpp
  display/Overview.h display/Overview.cpp
  display/Scale.h display/Scale.cpp)
