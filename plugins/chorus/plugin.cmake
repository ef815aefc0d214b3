# Chorus: VTCHRUI (dialog) and VTCHR32 (engine).
arl_add_effect_plugin(chorus UI VTCHRUI ENGINE VTCHR32
  SPEC chorus/ChorusParams.h chorus/ChorusSpec.cpp
  ENGINE_SOURCES chorus/ChorusEngine.cpp)
