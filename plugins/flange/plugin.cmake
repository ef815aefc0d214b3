# Flange: VTFLGUI (dialog) and VTFLG32 (engine).
arl_add_effect_plugin(flange UI VTFLGUI ENGINE VTFLG32
  SPEC flange/FlangeParams.h flange/FlangeSpec.cpp
  ENGINE_SOURCES flange/FlangeEngine.cpp)
