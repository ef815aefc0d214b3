# Reverse: VTREVUI (dialog) and VTREV32 (engine).
arl_add_effect_plugin(reverse UI VTREVUI ENGINE VTREV32
  LAYOUT reverse/ReverseParams.h reverse/ReverseLayout.cpp
  ENGINE_SOURCES reverse/ReverseEngine.cpp)
