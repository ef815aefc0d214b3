# Normalize: VTNRMUI (dialog) and VTNRM32 (engine).
arl_add_effect_plugin(normalize UI VTNRMUI ENGINE VTNRM32
  SPEC normalize/NormalizeParams.h normalize/NormalizeSpec.cpp
  ENGINE_SOURCES normalize/NormalizeEngine.cpp)
