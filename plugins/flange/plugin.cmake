# Flange: VTFLGUI (dialog) and VTFLG32 (engine).
arl_add_effect_plugin(flange UI VTFLGUI ENGINE VTFLG32
  LAYOUT flange/FlangeParams.h flange/FlangeLayout.cpp
  ENGINE_SOURCES flange/FlangeEngine.cpp)
