# The buttons, LED bars, track bars and skinned form; their arithmetic (LED counts, caption
# fitting, skin tiling) in widget-free files beside them. Included as "widgets/<name>.h".
list(APPEND ARL_CONTROLS_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/widgets/LedMath.h ${CMAKE_CURRENT_SOURCE_DIR}/widgets/LedMath.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/widgets/CaptionFit.h ${CMAKE_CURRENT_SOURCE_DIR}/widgets/CaptionFit.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/widgets/SkinTiling.h ${CMAKE_CURRENT_SOURCE_DIR}/widgets/SkinTiling.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/widgets/ARL32RectBtnEx.h ${CMAKE_CURRENT_SOURCE_DIR}/widgets/ARL32RectBtnEx.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/widgets/ARL32VerticalLEDs.h ${CMAKE_CURRENT_SOURCE_DIR}/widgets/ARL32VerticalLEDs.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/widgets/ARL32TrackBar.h ${CMAKE_CURRENT_SOURCE_DIR}/widgets/ARL32TrackBar.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/widgets/PngPicture.h ${CMAKE_CURRENT_SOURCE_DIR}/widgets/PngPicture.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/widgets/ARL32CoolForm.h ${CMAKE_CURRENT_SOURCE_DIR}/widgets/ARL32CoolForm.cpp)
