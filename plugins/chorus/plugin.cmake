# Chorus: VTCHRUI (dialog) and VTCHR32 (engine).
arl_add_effect_plugin(chorus UI VTCHRUI ENGINE VTCHR32
  LAYOUT chorus/ChorusParams.h chorus/ChorusLayout.cpp
  ENGINE_SOURCES chorus/ChorusEngine.cpp)
