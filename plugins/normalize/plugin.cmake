# Normalize: VTNRMUI (dialog) and VTNRM32 (engine).
arl_add_effect_plugin(normalize UI VTNRMUI ENGINE VTNRM32
  LAYOUT normalize/NormalizeParams.h normalize/NormalizeLayout.cpp
  ENGINE_SOURCES normalize/NormalizeEngine.cpp)
